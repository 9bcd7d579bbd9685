// SPDX-License-Identifier: MIT
// What one tick of the game costs: Timer1Timer timed alone on a shown main
// window, its heap allocations counted, with the window repainted between
// ticks as the event loop would. Ticks that neither hit nor lose the ball
// alternate with hits and falls that cue a 1 KB or a 100 MB sound, so that
// every kind meets the same conditions; between two ticks a random pause
// places each at another moment of the sound device's period.
//   tick_cost [rounds, default 300]
#include "AllocationCount.h"
#include "MediaService.h"
#include "ScratchDir.h"
#include "Stats.h"
#include "TApplication.h"
#include "Tone.h"
#include "frm_quelvaro.h"

#include <QApplication>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

enum Kind { kPlain, kHitSmall, kHitLarge, kFallSmall, kFallLarge, kCueAlone, kHitSilent, kRepaintOnly, kKinds };
const char* const kNames[kKinds]
    = {"no hit, no fall", "hit, 1 KB golpe.wav", "hit, 100 MB golpe.wav", "fall, 1 KB pierde.wav",
        "fall, 100 MB pierde.wav", "(a 1 KB cue alone)", "(a hit, sound left out)", "(the floor's step)"};
// For kRepaintOnly: the rectangles a move of the ball leaves and enters.
QRect leaving;
QRect entering;

// Stands in for the sound service where a tick's cost without its sound is
// wanted: it opens nothing and plays nothing.
class SilentService : public MediaService {
public:
    std::unique_ptr<MediaSound> OpenWave(const std::string&) override { return std::make_unique<Silence>(); }

private:
    struct Silence : MediaSound {
        void Play() override { }
    };
};

struct Samples {
    std::vector<double> micros;
    std::vector<double> allocations;
};

// The three sounds of the game, all one tone of the given size.
void WriteSounds(const std::filesystem::path& folder, std::size_t bytes)
{
    bench::WriteTone(folder / "golpe.wav", bytes);
    for (const char* name : {"pierde.wav", "50puntos.wav"})
        std::filesystem::create_hard_link(folder / "golpe.wav", folder / name);
}

// Sets the ball for the next tick, and the folder its cue is read from.
void Prepare(Kind kind, const ScratchDir& small, const ScratchDir& large)
{
    static SilentService silent;
    MediaService::Install(kind == kHitSilent ? &silent : nullptr);
    using namespace frm_quelvaro;
    const bool isLarge = kind == kHitLarge || kind == kFallLarge;
    if (chdir((isLarge ? large : small).Path().c_str()) != 0)
        std::abort();
    TImage& ball = *form1->Imgpelota;
    const TImage& paddle = *form1->imgbarra;
    vidas = 3;
    dirX = 1;
    dirY = 1;
    if (kind == kPlain || kind == kRepaintOnly) {
        ball.SetBounds(300, 150, ball.Width(), ball.Height());
        leaving = ball.BoundsRect().translated(form1->ClientOrigin());
        entering = leaving.translated(20, 20);
    } else if (kind == kHitSmall || kind == kHitLarge || kind == kHitSilent) {
        ball.SetBounds(paddle.Left(), paddle.Top() - 40, ball.Width(), ball.Height());
    } else {
        ball.SetBounds(300, form1->ClientHeight() - 40, ball.Width(), ball.Height());
    }
}

// The tick; for kCueAlone only what its cue asks of the media player; for
// kRepaintOnly only what the floor asks of Qt at each step, to repaint the
// two rectangles of a move.
void Run(Kind kind)
{
    if (kind == kRepaintOnly) {
        form1->update(leaving);
        form1->update(entering);
        return;
    }
    if (kind != kCueAlone) {
        form1->Timer1Timer(form1);
        return;
    }
    form1->media->FileName = "golpe.wav";
    form1->media->DeviceType = dtAutoSelect;
    form1->media->Open();
    form1->media->Play();
}

void Measure(Kind kind, Samples& into)
{
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    long allocations = 0;
    {
        const bench::AllocationCount count;
        Run(kind);
        allocations = count.Allocations();
    }
    const auto micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
    into.micros.push_back(micros.count());
    into.allocations.push_back(static_cast<double>(allocations));
}

void PrintTable(int rounds, const std::vector<Samples>& samples)
{
    std::printf("Tick: Timer1Timer alone (%d rounds, interleaved)\n", rounds);
    std::printf(
        "  %-26s %-10s %-10s %-10s %s\n", "tick", "median us", "p99 us", "max us", "heap allocations: median [range]");
    for (int k = 0; k < kKinds; ++k) {
        const Samples& s = samples[k];
        std::printf("  %-26s %-10.1f %-10.1f %-10.1f %s\n", kNames[k], bench::Quantile(s.micros, 0.5),
            bench::Quantile(s.micros, 0.99), bench::Quantile(s.micros, 1),
            bench::Format(bench::SpreadOf(s.allocations), 0).c_str());
    }
}

void PrintVerdicts(const std::vector<Samples>& samples)
{
    std::vector<double> cues;
    std::vector<double> small;
    std::vector<double> large;
    for (const Kind k : {kHitSmall, kHitLarge, kFallSmall, kFallLarge}) {
        const std::vector<double>& m = samples[k].micros;
        cues.insert(cues.end(), m.begin(), m.end());
        auto& side = (k == kHitLarge || k == kFallLarge) ? large : small;
        side.insert(side.end(), m.begin(), m.end());
    }
    const double median = bench::Quantile(cues, 0.5) / 1000;
    const double p99 = bench::Quantile(cues, 0.99) / 1000;
    std::printf("  a tick with a cue: median %.3f ms (at most 0.1: %s), p99 %.3f ms (at most 0.3: %s)\n", median,
        bench::Verdict(median <= 0.1), p99, bench::Verdict(p99 <= 0.3));
    const double medianRatio = bench::Quantile(large, 0.5) / bench::Quantile(small, 0.5);
    const double p99Ratio = bench::Quantile(large, 0.99) / bench::Quantile(small, 0.99);
    std::printf("  100 MB / 1 KB: median %.2fx, p99 %.2fx (at most 1.5x: %s)\n", medianRatio, p99Ratio,
        bench::Verdict(medianRatio <= 1.5 && p99Ratio <= 1.5));
    const double most = bench::Quantile(samples[kPlain].allocations, 1);
    const double qt = bench::Quantile(samples[kRepaintOnly].allocations, 0.5);
    std::printf("  a tick without a cue: at most %.0f heap allocations (none: %s); Qt's request to repaint"
                " a move makes %.0f (none beyond it: %s)\n",
        most, bench::Verdict(most == 0), qt, bench::Verdict(most <= qt));
}

// The ticks of one round, in their order: plain ticks, or Qt's repaint of a
// move alone, before each cue, the larger sound first every other round.
std::array<Kind, 8> RoundKinds(int round)
{
    const bool swap = round % 2 != 0;
    return {kPlain, swap ? kHitLarge : kHitSmall, kHitSilent, swap ? kHitSmall : kHitLarge, kRepaintOnly,
        swap ? kFallLarge : kFallSmall, kCueAlone, swap ? kFallSmall : kFallLarge};
}

std::vector<Samples> RunRounds(int rounds, const ScratchDir& small, const ScratchDir& large)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pauseMicros(0, 8000);
    std::vector<Samples> samples(kKinds);
    Samples warmUp;
    for (int round = -20; round < rounds; ++round) {
        for (const Kind kind : RoundKinds(round)) {
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
            Prepare(kind, small, large);
            Measure(kind, round < 0 ? warmUp : samples[kind]);
        }
    }
    return samples;
}

}  // namespace

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    QApplication qt(argc, argv);
    Application->Initialize();
    const ScratchDir small;
    const ScratchDir large;
    WriteSounds(small.Path(), 1024);
    WriteSounds(large.Path(), 100u * 1024 * 1024);

    Application->CreateForm(form1);
    form1->show();
    // As in the game, the sound service is loaded once the window is up.
    MediaService::Prepare();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Samples first;
    Prepare(kHitSmall, small, large);
    Measure(kHitSmall, first);
    const std::vector<Samples> samples = RunRounds(rounds, small, large);
    PrintTable(rounds, samples);
    PrintVerdicts(samples);
    std::printf("  the first cue of a run, whose device opens beside the tick: %.3f ms\n", first.micros.front() / 1000);
    Application->DestroyForms();
    return 0;
}
