// SPDX-License-Identifier: MIT
// Reports that come and go through a long game leave nothing behind.
#include "ErrorReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>
#include <gtest/gtest.h>

#include <malloc.h>

namespace {

// Dialog buttons with icons, as KDE and a bare window manager show them.
class IconsOnButtons : public QProxyStyle {
public:
    IconsOnButtons() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { }

    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returned) const override
    {
        return hint == SH_DialogButtonBox_ButtonsHaveIcons ? 1 : QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

long HeapInUse()
{
    return static_cast<long>(mallinfo2().uordblks);
}

TEST(ErrorReport, ReportsShownAndClosedLeaveTheHeapAsItWas)
{
    constexpr int kReports = 200;
    QApplication::setStyle(new IconsOnButtons);
    QWidget over;
    over.show();
    ErrorReport report;
    const auto showAndClose = [&] {
        report.Show(QStringLiteral("No se puede abrir el sonido \"golpe.wav\"."), QStringLiteral("Quelvo"), &over);
        report.Box()->grab();  // painted as on screen
        report.Box()->button(QMessageBox::Ok)->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Qt allocates some things once, at the first boxes.
    for (int i = 0; i < 20; ++i)
        showAndClose();
    const long before = HeapInUse();
    if (before == 0)
        GTEST_SKIP() << "this allocator keeps no figures of the heap";
    for (int i = 0; i < kReports; ++i)
        showAndClose();
    const long perReport = (HeapInUse() - before) / kReports;
    ASSERT_EQ(report.Box(), nullptr);
    // A box's own allocations are a few kilobytes: a report that leaves one
    // behind shows here, a stray byte of Qt's bookkeeping does not.
    EXPECT_LT(perReport, 512) << "bytes left on the heap by each report";
    QApplication::setStyle(QStringLiteral("Fusion"));
}

}  // namespace
