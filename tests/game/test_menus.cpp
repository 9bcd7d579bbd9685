// SPDX-License-Identifier: MIT
// The menus look like one program: the bar and its drop-downs in the game's
// font, no command left highlighted on the bar behind the dialog it opened,
// and Escape closes a drop-down.
#include "GameFixture.h"

#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace frm_quelvaro;

namespace {

QMenuBar* Bar()
{
    return form1->MainMenu1->Bar();
}

TEST_F(GameTest, TheDropDownsHaveTheBarsFont)
{
    const QFontInfo bar(Bar()->font());
    EXPECT_EQ(bar.pixelSize(), 11);
    const QFontInfo dropDown(form1->mnuJuego->Submenu()->font());
    EXPECT_EQ(dropDown.family(), bar.family());
    EXPECT_EQ(dropDown.pixelSize(), bar.pixelSize());
}

class MenuHighlight : public GameWithDialogsTest {
protected:
    void SetUp() override
    {
        GameWithDialogsTest::SetUp();
        form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form1));
    }

    // Chooses a command by `choose`; while its dialog is open, and after it has
    // closed, the bar highlights nothing.
    static void CheckNothingLeftHighlighted(TForm* dialog, const std::function<void()>& choose)
    {
        bool sawDialog = false;
        bool barLetGo = false;
        QTimer::singleShot(0, dialog, [&] {
            sawDialog = QTest::qWaitForWindowActive(dialog);
            barLetGo = Bar()->activeAction() == nullptr;
            dialog->Close();
        });
        choose();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sawDialog; }, 5000));
        EXPECT_TRUE(barLetGo);
        EXPECT_EQ(Bar()->activeAction(), nullptr);
    }
};

// As the bar does when the player picks a command with the mouse or its
// access key: the command is highlighted, then triggered.
TEST_F(MenuHighlight, NotBehindTheDialog)
{
    struct Case {
        const char* what;
        TMenuItem* item;
        TForm* dialog;
    };
    for (const Case& c : {Case{"Instrucciones", form1->mnuinstrucc.get(), instrucc},
             Case{"A Cerca de", form1->mnuACercade1.get(), sobre}}) {
        SCOPED_TRACE(c.what);
        CheckNothingLeftHighlighted(c.dialog, [&] {
            Bar()->setActiveAction(c.item->Action());
            c.item->Action()->trigger();
        });
    }
}

// Escape closes the open drop-down, also when the desktop still reports
// Alt held from the Alt+J that opened it (as GNOME 48 on Wayland does).
TEST_F(MenuHighlight, EscapeClosesTheDropDown)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
    };
    QMenu* dropDown = form1->mnuJuego->Submenu();
    for (const Case& c : {Case{"Escape", Qt::NoModifier}, Case{"EscapeWithAltStillReported", Qt::AltModifier},
             Case{"EscapeWithAltAndShiftReported", Qt::AltModifier | Qt::ShiftModifier}}) {
        SCOPED_TRACE(c.name);
        Bar()->setActiveAction(dropDown->menuAction());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dropDown->isVisible(); }, 5000));
        QTest::keyClick(dropDown, Qt::Key_Escape, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dropDown->isVisible(); }, 5000));
        dropDown->hide();
    }
}

}  // namespace
