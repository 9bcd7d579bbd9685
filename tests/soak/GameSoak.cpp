// SPDX-License-Identifier: MIT
#include "GameSoak.h"

#include "Dispatch.h"
#include "TApplication.h"
#include "acercade.h"
#include "frm_quelvaro.h"
#include "instrucciones.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::array<std::string, 3> kSounds = {"golpe.wav", "50puntos.wav", "pierde.wav"};

fuzz::Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return fuzz::Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const fuzz::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int Centre(const QRect& r)
{
    return r.x() + r.width() / 2;
}

}  // namespace

GameSoak::GameSoak(const SoakOptions& options) : options_(options), random_(options.seed), previous_(fs::current_path())
{
    for (const std::string& name : kSounds) {
        sounds_[name] = ReadAll(fs::path(TARQUEL_SOUNDS) / name);
        WriteAll(dir_ / name, sounds_[name]);
        states_[name] = FileState::Good;
    }
    fs::current_path(dir_.Path());
    Application->CreateForm(form1);
    Application->CreateForm(instrucc);
    Application->CreateForm(sobre);
    form1->show();
    // The game drew the ball's start from the clock; the soak draws it from
    // its seed, so that a run can be repeated.
    form1->Imgpelota->SetLeft(static_cast<int>(random_.Below(form1->ClientWidth() - 50)));
    form1->Imgpelota->SetTop(static_cast<int>(random_.Below(form1->ClientHeight() / 2)));
    frm_quelvaro::dirX = random_.Below(2) == 0 ? -1 : 1;
    frm_quelvaro::dirY = random_.Below(2) == 0 ? -1 : 1;
}

GameSoak::~GameSoak()
{
    Application->DestroyForms();
    fs::current_path(previous_);
}

// Rounds of a rough stretch, where anything goes, and a long calm one, where
// the player just plays, so that games also run to high scores.
void GameSoak::Step(std::size_t step)
{
    constexpr std::size_t kRough = 2500;
    constexpr std::size_t kRound = 7500;
    const bool hadBox = Application->Report().Box() != nullptr;
    if (step % kRound < kRough)
        Rough(hadBox);
    else if (step % kRound == kRough)
        Resize(615, 417);
    else
        Calm(hadBox);
    CheckReports();
}

// While a report is up, keys do not reach the game; the player may close it.
void GameSoak::Rough(bool hadBox)
{
    const bool running = form1->Timer1->Enabled();
    const std::size_t roll = random_.Below(1000);
    if (roll < 450)
        running ? Tick() : roll < 50 ? NewGame() : Paint();
    else if (roll < 780)
        !hadBox ? FollowBall() : roll < 600 ? CloseReport() : Tick();
    else if (roll < 800)
        hadBox ? CloseReport() : StrayKey();
    else if (roll < 805)
        NewGame();
    else if (roll < 830)
        RandomResize();
    else if (roll < 870)
        ChangeSound();
    else if (roll < 990)
        Paint();
    else
        Dialog();
}

// The player looks before every tick.
void GameSoak::Calm(bool hadBox)
{
    const std::size_t roll = random_.Below(100);
    if (hadBox)
        CloseReport();
    if (!form1->Timer1->Enabled()) {
        NewGame();
    } else if (roll < 90) {
        FollowBall();
        Tick();
    } else if (roll < 95) {
        ChangeSound();
    } else {
        Paint();
    }
}

void GameSoak::Trace(const std::string& what) const
{
    if (options_.trace)
        std::fprintf(stderr, "  %s\n", what.c_str());
}

void GameSoak::Tick()
{
    Trace("tick");
    const GameState before = GameState::Read();
    const TickOutcome expected = AfterTick(before);
    cues_.entries.clear();
    Dispatch([] { form1->Timer1Timer(form1); });
    Expect(expected.state, "tick");
    CheckCues(expected.cues);
    ++counts_["ticks"];
    counts_["hits"] += static_cast<std::size_t>(expected.state.golpes - before.golpes);
    counts_["lost balls"] += static_cast<std::size_t>(before.vidas - expected.state.vidas);
    counts_["games over"] += before.running && !expected.state.running ? 1 : 0;
    bestScore_ = std::max(bestScore_, static_cast<std::size_t>(expected.state.golpes));
}

void GameSoak::Key(char32_t key)
{
    Trace("key " + std::to_string(static_cast<unsigned>(key)));
    const GameState before = GameState::Read();
    QTest::keyClick(form1, static_cast<char>(key));
    Expect(AfterKey(before, key), "key " + std::to_string(static_cast<unsigned>(key)));
    ++counts_["keys"];
}

// A player who keeps the paddle under the ball, but not always in time.
void GameSoak::FollowBall()
{
    const int gap = Centre(form1->Imgpelota->BoundsRect()) - Centre(form1->imgbarra->BoundsRect());
    if (gap > 20)
        Key(U'h');
    else if (gap < -20)
        Key(U'g');
}

// Keys that must change nothing (capitals, digits, space, Ctrl+G), now and
// then the game's own.
void GameSoak::StrayKey()
{
    static const char keys[] = "gGhH1 jx\t";
    if (random_.Below(5) > 0) {
        Key(static_cast<unsigned char>(keys[random_.Below(sizeof keys - 1)]));
        return;
    }
    Trace("Ctrl+g");
    const GameState before = GameState::Read();
    QTest::keyClick(form1, 'g', Qt::ControlModifier);
    Expect(before, "Ctrl+g");
}

void GameSoak::NewGame()
{
    Trace("new game");
    const GameState before = GameState::Read();
    form1->smnuNuevo->Action()->trigger();
    Expect(AfterNewGame(before), "new game");
    ++counts_["new games"];
}

// Any size from a sliver to larger than the screen, and back to the
// layout's now and then.
void GameSoak::RandomResize()
{
    if (random_.Below(4) == 0)
        Resize(615, 417);
    else
        Resize(static_cast<int>(60 + random_.Below(1240)), static_cast<int>(40 + random_.Below(910)));
}

void GameSoak::Resize(int width, int height)
{
    Trace("resize to " + std::to_string(width) + "x" + std::to_string(height));
    const GameState before = GameState::Read();
    form1->SetClientSize(width, height);
    Expect(AfterResize(before, GameState::Read()), "resize");
    ++counts_["resizes"];
}

// Rewritten in place: a sound still playing from the file reads the new bytes.
void GameSoak::ChangeSound()
{
    const std::string& name = kSounds[random_.Below(kSounds.size())];
    const std::size_t roll = random_.Below(20);
    if (roll < 9) {
        Trace("restore " + name);
        WriteAll(dir_ / name, sounds_[name]);
        states_[name] = FileState::Good;
    } else if (roll < 16) {
        Trace("damage " + name);
        WriteAll(dir_ / name, random_.Mutate(sounds_[name]));
        states_[name] = FileState::Damaged;
    } else {
        Trace("remove " + name);
        fs::remove(dir_ / name);
        states_[name] = FileState::Missing;
    }
    ++counts_["sound files changed"];
}

void GameSoak::CloseReport()
{
    Trace("close the report");
    const int waiting = Application->Report().Waiting();
    Application->Report().Box()->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    toldAndClosed_ += toldOnScreen_;
    toldOnScreen_ = waiting;
    QMessageBox* next = Application->Report().Box();
    accountedBox_ = next;
    if ((next != nullptr) != (waiting > 0))
        throw SoakBroken("with " + std::to_string(waiting) + " failures waiting, closing the report "
            + (next ? "brought another" : "brought none"));
    const QString told = ErrorReport::WithFullStop(QString::fromStdString(cues_.lastError));
    if (next && next->text() != ErrorReport::Coalesced(told, waiting))
        throw SoakBroken("the further report reads: " + next->text().toStdString());
    ++counts_["reports closed"];
}

void GameSoak::Paint()
{
    Trace("paint");
    form1->repaint();
    ++counts_["paints"];
}

// A dialog shown from its menu, as modal as in the game: ticks go on behind
// it, a few of them the soak's own, and it closes as a player closes it.
void GameSoak::Dialog()
{
    const bool about = random_.Below(2) == 0;
    TForm* dialog = about ? static_cast<TForm*>(sobre) : static_cast<TForm*>(instrucc);
    TMenuItem* command = about ? form1->mnuACercade1.get() : form1->mnuinstrucc.get();
    const std::size_t ticks = random_.Below(6);
    Trace(std::string(about ? "about" : "instructions") + " dialog, " + std::to_string(ticks) + " ticks");
    // No exception may cross the dialog's message loop; it is kept for after.
    std::exception_ptr broken;
    QTimer::singleShot(0, dialog, [&] {
        try {
            for (std::size_t i = 0; i < ticks && form1->Timer1->Enabled(); ++i)
                Tick();
        } catch (...) {
            broken = std::current_exception();
        }
        dialog->Close();
    });
    command->Action()->trigger();
    if (broken)
        std::rethrow_exception(broken);
    if (dialog->isVisible())
        throw SoakBroken("the dialog is still shown after it was closed");
    ++counts_["dialogs"];
}
