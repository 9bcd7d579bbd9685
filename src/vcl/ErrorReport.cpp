// SPDX-License-Identifier: MIT
#include "ErrorReport.h"

#include "Trace.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QStyle>

namespace {

// The style's stop sign at the size a message box shows it, drawn once. Qt
// 6.8 caches what an icon or a label draws under the key of the pixmap it
// came from, and a box made with QMessageBox::Critical draws its sign anew:
// each report would leave one more 48 by 48 sign, 9 KB, in the cache.
const QPixmap& StopSign(const QWidget& box)
{
    static QPixmap s_sign;
    const QStyle* style = box.style();
    const int side = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const qreal ratio = box.devicePixelRatio();
    if (s_sign.isNull() || s_sign.deviceIndependentSize() != QSizeF(side, side) || s_sign.devicePixelRatio() != ratio)
        s_sign = style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(QSize(side, side), ratio);
    return s_sign;
}

}  // namespace

ErrorReport::~ErrorReport()
{
    Dismiss();
}

QString ErrorReport::WithFullStop(const QString& message)
{
    if (message.isEmpty() || message.back() <= QLatin1Char('.'))
        return message;
    return message + QLatin1Char('.');
}

QString ErrorReport::Coalesced(const QString& latest, int count)
{
    const QString header = count == 1
        ? QStringLiteral("Mientras se mostraba el aviso anterior ocurrió otro fallo:")
        : QStringLiteral("Mientras se mostraba el aviso anterior ocurrieron %1 fallos más. El último:").arg(count);
    return header + QStringLiteral("\n\n") + latest;
}

void ErrorReport::Show(const QString& text, const QString& caption, QWidget* over)
{
    if (box_) {
        ++waiting_;
        latest_ = text;
        return;
    }
    caption_ = caption;
    over_ = over;
    Open(text);
}

void ErrorReport::Open(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, caption_, text, QMessageBox::Ok, over_);
    box->setIconPixmap(StopSign(*box));
    // A plain OK, as GNOME shows it. Where the desktop puts icons on buttons,
    // every box has its own copy of the style's icon, and Qt's pixmap cache
    // keeps what each copy drew under a new key: 2 KB more every report.
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // A fixed box with a close box only, on every desktop.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    QObject::connect(box, &QMessageBox::finished, box, [this] { Closed(); });
    box_ = box;
    box->show();
    Trace::Line("report", text);
}

void ErrorReport::Closed()
{
    box_ = nullptr;
    if (waiting_ == 0)
        return;
    const QString text = Coalesced(latest_, waiting_);
    waiting_ = 0;
    latest_.clear();
    Open(text);
}

void ErrorReport::Dismiss()
{
    waiting_ = 0;
    if (QMessageBox* box = box_) {
        box_ = nullptr;
        delete box;  // deleting emits no finished(), so no further report follows
    }
}
