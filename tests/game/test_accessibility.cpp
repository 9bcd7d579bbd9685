// SPDX-License-Identifier: MIT
// What a screen reader finds in the game: the windows by their titles, their
// text boxes by name, and the score, lives and speed labels as notifications
// named by their captions, shown anew at each change.
// The AccessibilityEvents cases need a live accessibility bridge: CTest runs
// them on an X display with a session bus that can start the AT-SPI bus.
#include "GameFixture.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <string>
#include <vector>

using namespace frm_quelvaro;

namespace {

QAccessibleInterface* Tree(TForm* form)
{
    return QAccessible::queryAccessibleInterface(form);
}

std::vector<QAccessibleInterface*> Children(QAccessibleInterface* window, QAccessible::Role role)
{
    std::vector<QAccessibleInterface*> children;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child && child->role() == role)
            children.push_back(child);
    }
    return children;
}

std::vector<QAccessibleInterface*> LabelTexts(QAccessibleInterface* window)
{
    return Children(window, QAccessible::Notification);
}

// As text that a failed comparison can print.
std::string Name(QAccessibleInterface* item)
{
    return item ? item->text(QAccessible::Name).toStdString() : "(none)";
}

// The notification that reads the label, or none.
QAccessibleInterface* TextOf(const TLabel& label)
{
    for (QAccessibleInterface* text : LabelTexts(Tree(form1))) {
        const QRect bounds = label.BoundsRect();
        const QPoint screen = form1->mapToGlobal(form1->ClientOrigin() + bounds.topLeft());
        if (text->rect() == QRect(screen, bounds.size()))
            return text;
    }
    return nullptr;
}

void LoseBall()
{
    form1->imgbarra->SetLeft(-10000);
    form1->Imgpelota->SetTop(form1->ClientHeight());
    form1->Timer1Timer(form1);
}

void ScorePoint()
{
    form1->Imgpelota->SetLeft(form1->imgbarra->Left());
    form1->Imgpelota->SetTop(form1->imgbarra->Top() - 40);
    form1->Timer1Timer(form1);
}

using Accessibility = GameWithDialogsTest;

TEST_F(Accessibility, TheMainWindowReadsItsTitleAndLabels)
{
    QAccessibleInterface* window = Tree(form1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(Name(window), form1->windowTitle().toStdString());

    // In the order the window draws them; each reads its label, where it lies.
    const TLabel* labels[] = {form1->Label2.get(), form1->Label3.get(), form1->Label1.get()};
    const std::vector<QAccessibleInterface*> texts = LabelTexts(window);
    ASSERT_EQ(texts.size(), 3u);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(labels[i]->Caption().toStdString());
        EXPECT_EQ(Name(texts[i]), labels[i]->Caption().toStdString());
        EXPECT_EQ(TextOf(*labels[i]), texts[i]);
        EXPECT_EQ(texts[i]->parent(), window);
        EXPECT_EQ(window->child(window->indexOfChild(texts[i])), texts[i]);
        EXPECT_EQ(window->childAt(texts[i]->rect().center().x(), texts[i]->rect().center().y()), texts[i]);
        EXPECT_TRUE(texts[i]->state().readOnly);
        EXPECT_FALSE(texts[i]->state().invisible);
    }
    EXPECT_EQ(Name(texts[0]), "Vidas=3");
    EXPECT_EQ(Name(texts[1]), "Velocidad=[10]");
    EXPECT_EQ(Name(texts[2]), "Puntos=0");
}

TEST_F(Accessibility, TheTextsFollowTheGame)
{
    struct Step {
        const char* what;
        void (*play)();
        const TLabel* label;
        std::string reads;
    };
    const Step steps[] = {
        {"a point", ScorePoint, form1->Label1.get(), "Puntos=1"},
        {"a lost ball", LoseBall, form1->Label2.get(), "Vidas=2"},
        {"a new game", [] { form1->smnuNuevoClick(form1); }, form1->Label1.get(), "Puntos=0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.play();
        EXPECT_EQ(Name(TextOf(*step.label)), step.reads);
    }
}

TEST_F(Accessibility, ALabelThatGoesLeavesTheTree)
{
    QAccessibleInterface* window = Tree(form1);
    const int before = window->childCount();
    auto extra = std::make_unique<TLabel>(form1);
    extra->SetCaption(QStringLiteral("Pausa"));
    ASSERT_EQ(window->childCount(), before + 1);
    QAccessibleInterface* text = window->child(before);
    ASSERT_EQ(Name(text), "Pausa");
    const QAccessible::Id id = QAccessible::uniqueId(text);

    extra.reset();
    EXPECT_EQ(window->childCount(), before);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

std::vector<std::string> Names(const std::vector<QAccessibleInterface*>& items)
{
    std::vector<std::string> names;
    for (QAccessibleInterface* item : items)
        names.push_back(Name(item));
    return names;
}

TEST_F(Accessibility, TheDialogsReadTheirTitlesAndTexts)
{
    struct Case {
        TForm* dialog;
        std::string title;
        std::string button;
        std::string text;
    };
    for (const Case& c : {Case{instrucc, "Instrucciones del Juego Tarquel", "Cerrar Instrucciones", "Instrucciones"},
             Case{sobre, "A cerca de..", "Cerrar", "Créditos"}}) {
        SCOPED_TRACE(c.title);
        QAccessibleInterface* window = Tree(c.dialog);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role(), QAccessible::Dialog);
        EXPECT_EQ(Name(window), c.title);
        EXPECT_EQ(Names(Children(window, QAccessible::Button)), std::vector<std::string>{c.button});
        EXPECT_EQ(Names(Children(window, QAccessible::EditableText)), std::vector<std::string>{c.text});
        // Nothing else, such as the frame around the instructions.
        EXPECT_EQ(window->childCount(), 2);
        for (int i = 0; i < window->childCount(); ++i)
            EXPECT_EQ(window->indexOfChild(window->child(i)), i);
    }
}

// Every notification, as the accessibility bridge would receive it.
struct Notice {
    QAccessible::Event type;
    QAccessible::Role role;
    std::string name;
};
std::vector<Notice> notices;

void Record(QAccessibleEvent* event)
{
    QAccessibleInterface* item = event->accessibleInterface();
    notices.push_back({event->type(), item ? item->role() : QAccessible::NoRole, Name(item)});
}

class AccessibilityEvents : public GameTest {
protected:
    void SetUp() override
    {
        // As a screen reader does: the AT-SPI bus starts, and Qt connects to it.
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        if (!bus || !bus->startService(QStringLiteral("org.a11y.Bus")).isValid())
            GTEST_SKIP() << "skipped: no session bus that can start the AT-SPI bus";
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 20000))
            << "Qt's accessibility bridge never came up";
        GameTest::SetUp();
        previous_ = QAccessible::installUpdateHandler(Record);
        notices.clear();
    }

    void TearDown() override
    {
        QAccessible::installUpdateHandler(previous_);
        GameTest::TearDown();
    }

    static std::vector<std::string> Raised(QAccessible::Event type)
    {
        std::vector<std::string> names;
        for (const Notice& notice : notices) {
            if (notice.type == type && notice.role == QAccessible::Notification)
                names.push_back(notice.name);
        }
        return names;
    }

    QAccessible::UpdateHandler previous_ = nullptr;
};

// A screen reader speaks a notification that shows, wherever the focus is:
// so the player hears each lost ball and the final score.
TEST_F(AccessibilityEvents, ACaptionChangeIsAnnounced)
{
    ScorePoint();
    LoseBall();
    LoseBall();
    LoseBall();
    const std::vector<std::string> told{"Puntos=1", "Vidas=2", "Vidas=1", "Vidas=0", "Puntos Finales=1"};
    EXPECT_EQ(Raised(QAccessible::NameChanged), told);
    EXPECT_EQ(Raised(QAccessible::ObjectShow), told);
}

TEST_F(AccessibilityEvents, AnUnchangedCaptionIsNotAnnounced)
{
    form1->Label1->SetCaption(form1->Label1->Caption());
    form1->smnuNuevoClick(form1);
    EXPECT_EQ(Raised(QAccessible::NameChanged), std::vector<std::string>{});
    EXPECT_EQ(Raised(QAccessible::ObjectShow), std::vector<std::string>{});
}

}  // namespace
