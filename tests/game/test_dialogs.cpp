// SPDX-License-Identifier: MIT
// The instructions and about dialogs, shown modally while the game goes on.
#include "GameFixture.h"

#include "acercade.h"
#include "instrucciones.h"

#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace frm_quelvaro;

namespace {

class DialogTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Application->CreateForm(instrucc);
        Application->CreateForm(sobre);
    }

    // Shows a dialog from its menu command and runs `whileOpen` inside its
    // modal loop; returns the modal result.
    static int Open(TForm* dialog, TMenuItem* command, std::function<void()> whileOpen)
    {
        int result = -1;
        QTimer::singleShot(0, dialog, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            whileOpen();
            if (dialog->isVisible())
                dialog->Close();
        });
        QObject::connect(
            command->Action(), &QAction::triggered, dialog, [&] { result = dialog->ModalResult(); },
            Qt::SingleShotConnection);
        command->Action()->trigger();
        return dialog->isVisible() ? -1 : result;
    }
};

TEST_F(DialogTest, InstructionsTextIsTheTwelveLines)
{
    const QStringList lines = instrucc->Memo1->toPlainText().split(QLatin1Char('\n'));
    const int lengths[] = {32, 0, 55, 39, 47, 61, 80, 72, 54, 53, 39, 25};
    ASSERT_EQ(lines.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1;
    EXPECT_EQ(lines[3], QStringLiteral("     las teclas Minúsculas \"g\"  y  \"h\"."));
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral("se ")));
    EXPECT_EQ(instrucc->windowTitle(), QStringLiteral("Instrucciones del Juego Tarquel"));
    EXPECT_EQ(instrucc->cerrar->text(), QStringLiteral("Cerrar Instrucciones"));
    EXPECT_TRUE(instrucc->cerrar->isDefault());
    EXPECT_EQ(instrucc->minimumSize(), QSize(456, 255));
    EXPECT_EQ(instrucc->maximumSize(), QSize(456, 255));
}

TEST_F(DialogTest, InstructionsOpenCentredWithTheFocusOnTheButton)
{
    QPoint firstPlace;
    Open(instrucc, form1->mnuinstrucc.get(), [&] {
        EXPECT_EQ(instrucc->focusWidget(), instrucc->cerrar.get());
        const QRect screen = instrucc->screen()->geometry();
        firstPlace = instrucc->pos();
        EXPECT_EQ(firstPlace.x(), (screen.width() - instrucc->frameGeometry().width()) / 2);
        EXPECT_EQ(firstPlace.y(), (screen.height() - instrucc->frameGeometry().height()) / 2);
        // Esc does nothing here; Tab moves on to the text.
        QTest::keyClick(instrucc->cerrar.get(), Qt::Key_Escape);
        EXPECT_TRUE(instrucc->isVisible());
        instrucc->move(firstPlace + QPoint(30, 20));
        instrucc->Memo1->setFocus();
        QTest::keyClicks(instrucc->Memo1.get(), "hola");
    });
    EXPECT_FALSE(instrucc->isVisible());
    Open(instrucc, form1->mnuinstrucc.get(), [&] {
        EXPECT_EQ(instrucc->pos(), firstPlace + QPoint(30, 20));
        EXPECT_EQ(instrucc->focusWidget(), instrucc->Memo1.get());
        EXPECT_TRUE(instrucc->Memo1->toPlainText().contains(QStringLiteral("hola")));
    });
}

TEST_F(DialogTest, EnterOnTheButtonClosesWithCancel)
{
    int result = -1;
    QTimer::singleShot(0, instrucc, [] { QTest::keyClick(instrucc->cerrar.get(), Qt::Key_Return); });
    result = instrucc->ShowModal();
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(instrucc->isVisible());
}

TEST_F(DialogTest, AboutOpensAtItsPlaceWithTheCreditSelected)
{
    EXPECT_EQ(sobre->windowTitle(), QStringLiteral("A cerca de.."));
    EXPECT_EQ(sobre->ClientWidth(), 329);
    EXPECT_EQ(sobre->ClientHeight(), 131);
    EXPECT_EQ(sobre->Edit1->height(), sobre->Edit1->fontMetrics().height() + 8);
    EXPECT_EQ(sobre->Button1->text(), QStringLiteral("Cerrar"));
    Open(sobre, form1->mnuACercade1.get(), [&] {
        EXPECT_EQ(sobre->pos(), QPoint(372, 283));
        EXPECT_EQ(sobre->focusWidget(), sobre->Edit1.get());
        EXPECT_EQ(sobre->Edit1->selectedText(), sobre->Edit1->text());
        // Neither Enter in the edit box nor Esc closes it.
        QTest::keyClick(sobre->Edit1.get(), Qt::Key_Return);
        QTest::keyClick(sobre->Edit1.get(), Qt::Key_Escape);
        EXPECT_TRUE(sobre->isVisible());
        sobre->Edit1->setText(QStringLiteral("otro texto"));
        sobre->Button1->click();
        EXPECT_FALSE(sobre->isVisible());
    });
    EXPECT_EQ(sobre->ModalResult(), mrCancel);
    EXPECT_EQ(sobre->Edit1->text(), QStringLiteral("otro texto"));
}

TEST_F(DialogTest, TheGameGoesOnBehindAnOpenDialog)
{
    form1->smnuNuevoClick(form1);
    form1->Timer1->SetInterval(10);
    KeepPaddleAway();
    PlaceBall(300, 100, 1, 1);
    Open(instrucc, form1->mnuinstrucc.get(), [&] {
        // The main window takes no keys while the dialog is up.
        QTest::keyClick(form1->windowHandle(), Qt::Key_H, Qt::NoModifier);
        EXPECT_EQ(posBarra, 231);
        ASSERT_TRUE(QTest::qWaitFor([] { return form1->Imgpelota->Top() >= 160; }, 5000));
    });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
