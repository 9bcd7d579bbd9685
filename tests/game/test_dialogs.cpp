// SPDX-License-Identifier: MIT
// The instructions and about dialogs, shown modally while the game goes on.
#include "GameFixture.h"

#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

using namespace frm_quelvaro;

namespace {

class DialogTest : public GameWithDialogsTest {
protected:
    // Shows a dialog from its menu command and runs `whileOpen`, if given,
    // inside its modal loop; returns the modal result.
    static int Open(TForm* dialog, TMenuItem* command, std::function<void()> whileOpen = nullptr)
    {
        int result = -1;
        // Queued before the command is triggered, because the trigger blocks in the dialog's modal
        // loop and the timer fires inside it. The captures by reference rely on that: the locals
        // must outlive the callback.
        QTimer::singleShot(0, dialog, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            if (whileOpen)
                whileOpen();
            // The callback may have closed the dialog itself, and then there is nothing left to
            // close.
            if (dialog->isVisible())
                dialog->Close();
        });
        // Qt runs slots in the order they were connected, so this one reads the result after the
        // command's earlier handler has returned. Single shot matters because tests call Open
        // repeatedly: a connection left behind would write to the `result` of a call that has
        // ended.
        QObject::connect(
            command->Action(), &QAction::triggered, dialog, [&] { result = dialog->ModalResult(); },
            Qt::SingleShotConnection);
        command->Action()->trigger();
        // Also gives -1 if the dialog is still up, which means that the command came back without
        // waiting for it.
        return dialog->isVisible() ? -1 : result;
    }
};

TEST_F(DialogTest, InstructionsTextIsTheTwelveLines)
{
    const QStringList lines = instrucc->Memo1->toPlainText().split(QLatin1Char('\n'));
    // Lengths count leading and trailing spaces, and an accented letter as one; the 0 is a blank
    // second line.
    const int lengths[] = {32, 0, 55, 39, 47, 61, 80, 72, 54, 53, 39, 25};
    // Must stop the test here, since the loop indexes twelve entries.
    ASSERT_EQ(lines.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1;
    EXPECT_EQ(lines[3], QStringLiteral("     las teclas Minúsculas \"g\"  y  \"h\"."));
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral("se ")));
    EXPECT_EQ(instrucc->windowTitle(), QStringLiteral("Instrucciones del Juego Tarquel"));
    EXPECT_EQ(instrucc->cerrar->text(), QStringLiteral("Cerrar Instrucciones"));
    EXPECT_TRUE(instrucc->cerrar->isDefault());
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(instrucc->minimumSize(), QSize(456, 255));
    EXPECT_EQ(instrucc->maximumSize(), QSize(456, 255));
}

TEST_F(DialogTest, InstructionsOpenCentredWithTheFocusOnTheButton)
{
    // Kept outside both callbacks so the second opening can be compared with the first. The dialog
    // is the same object each time, so its place, focus and typed text should carry over.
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
    // ShowModal does not return until the dialog closes, so the key press has to be waiting in the
    // event queue beforehand.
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
    // Derived from the font in use, so the check holds whatever font the machine supplies.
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
        // Closes the dialog from within the callback; the result and the text are then checked
        // after the modal loop has ended.
        sobre->Button1->click();
        EXPECT_FALSE(sobre->isVisible());
    });
    EXPECT_EQ(sobre->ModalResult(), mrCancel);
    EXPECT_EQ(sobre->Edit1->text(), QStringLiteral("otro texto"));
}

// Opened while a key is down, a dialog holds the focus itself and gives it to
// its control once the keys are let go, or once the game has lost the
// keyboard to another application, whose window the key is let go in: a
// screen reader that has yet to handle the key's press says that focus.
// Opened while Alt is held, as Alt+I opens the instructions, a dialog holds
// the focus itself and gives it to its control once Alt is let go, or once
// the game has lost the keyboard to another application, in whose window it
// is let go: a screen reader that has yet to handle the letter's press then
// says that focus.
TEST_F(DialogTest, OpenedWithAltHeldTheFocusComesOnceItIsLetGo)
{
    const auto letAltGo = [](TForm* form) { QTest::keyRelease(form->windowHandle(), Qt::Key_Alt, Qt::NoModifier); };
    const struct {
        const char* name;
        std::function<void(TForm*)> letGo;
    } ends[] = {
        {"Alt let go", letAltGo},
        {"the keyboard lost",
            [](TForm*) {
                QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
                QCoreApplication::sendEvent(qApp, &inactive);
            }},
    };
    const struct {
        TForm* dialog;
        TMenuItem* command;
        QWidget* control;
    } dialogs[] = {
        {instrucc, form1->mnuinstrucc.get(), instrucc->cerrar.get()},
        {sobre, form1->mnuACercade1.get(), sobre->Edit1.get()},
    };
    for (const auto& end : ends) {
        for (const auto& d : dialogs) {
            SCOPED_TRACE(d.dialog->windowTitle().toStdString() + ", " + end.name);
            QTest::keyPress(form1->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
            Open(d.dialog, d.command, [&] {
                EXPECT_EQ(d.dialog->focusWidget(), d.dialog);
                end.letGo(d.dialog);
                EXPECT_EQ(d.dialog->focusWidget(), d.control);
            });
            if (QGuiApplication::keyboardModifiers() != Qt::NoModifier)
                letAltGo(form1);
        }
    }
}

TEST_F(DialogTest, TheGameGoesOnBehindAnOpenDialog)
{
    form1->smnuNuevoClick(form1);
    // Short ticks let the ball fall from 100 to 160 well within the wait; with the paddle far away
    // it cannot bounce back up first.
    form1->Timer1->SetInterval(10);
    KeepPaddleAway();
    PlaceBall(300, 100, 1, 1);
    Open(instrucc, form1->mnuinstrucc.get(), [&] {
        // The main window takes no keys while the dialog is up.
        QTest::keyClick(form1->windowHandle(), Qt::Key_H, Qt::NoModifier);
        // The key goes to the window handle, the route on which Qt holds back input for a window
        // blocked by a modal one, so posBarra must not move.
        EXPECT_EQ(posBarra, 231);
        // A failed ASSERT returns from the callback alone, so Open still closes the dialog and the
        // test ends.
        ASSERT_TRUE(QTest::qWaitFor([] { return form1->Imgpelota->Top() >= 160; }, 5000));
    });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A window manager keeps a dialog above the window it belongs to.
TEST_F(DialogTest, BothDialogsBelongToTheMainWindow)
{
    const struct {
        const char* name;
        TForm* dialog;
        TMenuItem* command;
    } cases[] = {
        {"instrucciones", instrucc, form1->mnuinstrucc.get()},
        {"a cerca de", sobre, form1->mnuACercade1.get()},
    };
    for (const auto& c : cases) {
        Open(c.dialog, c.command, [&] {
            EXPECT_EQ(c.dialog->windowType(), Qt::Dialog) << c.name;
            ASSERT_NE(c.dialog->windowHandle(), nullptr) << c.name;
            EXPECT_EQ(c.dialog->windowHandle()->transientParent(), form1->windowHandle()) << c.name;
            EXPECT_EQ(QApplication::activeModalWidget(), c.dialog) << c.name;
        });
    }
}

// The buttons of each caption bar: the instructions and the report a close
// box only, the about window all three.
TEST_F(DialogTest, EachWindowAsksForItsOwnCaptionButtons)
{
    Open(sobre, form1->mnuACercade1.get());
    // The scoring tick asks for this sound, and its failure brings up the error report whose
    // buttons are checked below.
    recorder.failing = {"golpe.wav"};
    BallOnPaddle();
    Tick();
    QMessageBox* report = Application->Report().Box();
    ASSERT_NE(report, nullptr);
    const Qt::WindowFlags buttons
        = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    const struct {
        const char* name;
        QWidget* window;
        Qt::WindowFlags wanted;
    } cases[] = {
        {"instrucciones", instrucc, Qt::WindowCloseButtonHint},
        {"a cerca de", sobre, buttons},
        {"report", report, Qt::WindowCloseButtonHint},
    };
    for (const auto& c : cases) {
        // Without this hint Qt adds a default set of title bar buttons to those requested.
        EXPECT_TRUE(c.window->windowFlags() & Qt::CustomizeWindowHint) << c.name;
        // Masking with all three button flags makes an extra button fail as surely as a missing
        // one.
        EXPECT_EQ(c.window->windowFlags() & buttons, c.wanted) << c.name;
    }
}

// Minimizing hides a dialog but does not close it: the game stays blocked,
// and the dialog comes back where it was.
TEST_F(DialogTest, AMinimizedDialogStaysModal)
{
    Open(sobre, form1->mnuACercade1.get(), [&] {
        sobre->setWindowState(Qt::WindowMinimized);
        // Lets the window state change be delivered before its effects are checked.
        QCoreApplication::processEvents();
        // Qt still counts a minimized window as visible; only hiding or closing it changes that.
        EXPECT_TRUE(sobre->isVisible());
        EXPECT_EQ(sobre->ModalResult(), mrNone);
        EXPECT_EQ(QApplication::activeModalWidget(), sobre);
        // Compared with its own earlier value, as this test does not set the paddle's place.
        const int paddle = posBarra;
        QTest::keyClick(form1->windowHandle(), Qt::Key_H, Qt::NoModifier);
        EXPECT_EQ(posBarra, paddle);
        sobre->setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        EXPECT_EQ(sobre->pos(), QPoint(372, 283));
        EXPECT_EQ(QApplication::activeModalWidget(), sobre);
    });
    EXPECT_EQ(sobre->ModalResult(), mrCancel);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DialogTest, ADialogClosedWhileMinimizedOpensAsAWindow)
{
    Open(sobre, form1->mnuACercade1.get(), [&] {
        sobre->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        // Closed here while still minimized, so the second opening has to clear that state itself.
        sobre->Close();
    });
    Open(sobre, form1->mnuACercade1.get(), [&] {
        EXPECT_FALSE(sobre->windowState() & Qt::WindowMinimized);
        EXPECT_EQ(sobre->pos(), QPoint(372, 283));
    });
}

TEST_F(DialogTest, ARestoredDialogKeepsItsFocus)
{
    // This first opening leaves the text box as the place last focused. The second moves the focus
    // to the button before minimizing, so restoring must keep the current focus and not return to
    // the one from the earlier opening.
    Open(instrucc, form1->mnuinstrucc.get(), [&] { instrucc->Memo1->setFocus(); });
    Open(instrucc, form1->mnuinstrucc.get(), [&] {
        instrucc->cerrar->setFocus();
        instrucc->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        instrucc->setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        EXPECT_EQ(instrucc->focusWidget(), instrucc->cerrar.get());
    });
}

// The credit is seen whole when the window opens: the box is not scrolled to
// show its end.
TEST_F(DialogTest, TheCreditFitsItsBox)
{
    Open(sobre, form1->mnuACercade1.get(), [&] {
        TEdit* edit = sobre->Edit1.get();
        // The box scrolls to its cursor as it paints.
        const auto cursor = [edit] {
            // Painting into a discarded pixmap forces the scroll to happen now, so the rectangle
            // read next is up to date.
            edit->grab();
            return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        };
        ASSERT_EQ(edit->width(), 313);
        ASSERT_EQ(edit->cursorPosition(), edit->text().size());
        // Measured before home moves the cursor away from the end, where it stands when the window
        // opens.
        const QRect end = cursor();
        edit->home(false);
        const QRect start = cursor();
        // In an unscrolled box the two cursor positions lie a full text width apart. Had the box
        // scrolled to show the end, the distance would come out shorter; 1 allows for rounding.
        EXPECT_NEAR(end.x() - start.x(), edit->fontMetrics().horizontalAdvance(edit->text()), 1) << "scrolled";
        EXPECT_LE(end.right(), edit->contentsRect().right());
    });
}

}  // namespace
