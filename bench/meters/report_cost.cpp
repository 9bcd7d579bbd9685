// SPDX-License-Identifier: MIT
// What a failed cue costs the game's tick when its sound file is not a sound:
// a FIFO, a folder, a link to /dev/zero, a file it may not read. Each is
// timed from the tick that cues it to its report on screen, in the game's
// processor time and on the clock, side by side with the same report for a
// file that is missing, the cheapest failure; the kinds take turns, so that
// all meet the same conditions. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise; bench/run.sh runs it on its X display.
//   report_cost [rounds, default 200]
#include "Dispatch.h"
#include "ErrorReport.h"
#include "ScratchDir.h"
#include "Stats.h"
#include "TApplication.h"
#include "Tone.h"
#include "frm_quelvaro.h"

#include <QAbstractButton>
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The most a report may cost of the game's processor time.
constexpr double kMostMs = 50;

struct Kind {
    const char* name;
    void (*make)(const fs::path& sound);
};

const Kind kKinds[] = {
    {"missing (the reference)", [](const fs::path&) {}},
    {"a FIFO", [](const fs::path& sound) { mkfifo(sound.c_str(), 0600); }},
    {"a folder", [](const fs::path& sound) { fs::create_directory(sound); }},
    {"a link to /dev/zero", [](const fs::path& sound) { fs::create_symlink("/dev/zero", sound); }},
    {"a file it may not read",
        [](const fs::path& sound) {
            bench::WriteTone(sound, 1024);
            chmod(sound.c_str(), 0);
        }},
};
constexpr std::size_t kKindCount = std::size(kKinds);

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Samples {
    std::vector<double> cpu;
    std::vector<double> clock;
};

// One tick whose hit cue fails, until its report is on screen; then the
// report is closed again.
bool Measure(const fs::path& folder, Samples& into)
{
    if (chdir(folder.c_str()) != 0)
        return false;
    form1->imgbarra->SetLeft(300);
    form1->Imgpelota->SetBounds(
        300, form1->imgbarra->Top() - 40, form1->Imgpelota->Width(), form1->Imgpelota->Height());
    frm_quelvaro::dirX = 1;
    frm_quelvaro::dirY = 1;
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    Dispatch([] { form1->Timer1Timer(form1); });
    QMessageBox* box = Application->Report().Box();
    if (box == nullptr)
        return false;
    into.cpu.push_back(ThreadCpuMs() - cpu);
    into.clock.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    box->button(QMessageBox::Ok)->click();
    QCoreApplication::processEvents();
    return true;
}

void Print(int rounds, const std::vector<Samples>& samples, bool asRoot)
{
    std::printf("Report of a cue whose file is not a sound: from its tick to the report on screen"
                " (%d rounds, interleaved)\n",
        rounds);
    std::printf("  %-26s %-16s %-16s %-12s %s\n", "the sound file is", "cpu median ms", "cpu max ms", "clock p99 ms",
        "cpu / missing, median");
    const double reference = bench::Quantile(samples[0].cpu, 0.5);
    double most = 0;
    for (std::size_t k = 0; k < kKindCount; ++k) {
        if (samples[k].cpu.empty()) {
            std::printf("  %-26s (left out: %s)\n", kKinds[k].name, asRoot ? "the superuser reads any file" : "failed");
            continue;
        }
        const double worst = bench::Quantile(samples[k].cpu, 1);
        most = std::max(most, worst);
        std::printf("  %-26s %-16.3f %-16.3f %-12.3f %.2fx\n", kKinds[k].name, bench::Quantile(samples[k].cpu, 0.5),
            worst, bench::Quantile(samples[k].clock, 0.99), bench::Quantile(samples[k].cpu, 0.5) / reference);
    }
    std::printf("  the costliest report: %.3f ms of the game's processor time (at most %.0f: %s)\n", most, kMostMs,
        bench::Verdict(most <= kMostMs));
}

}  // namespace

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const bool asRoot = geteuid() == 0;
    QApplication qt(argc, argv);
    Application->Initialize();
    const ScratchDir dir;
    std::vector<fs::path> folders;
    for (std::size_t k = 0; k < kKindCount; ++k) {
        folders.push_back(dir / std::to_string(k));
        fs::create_directory(folders.back());
        kKinds[k].make(folders.back() / "golpe.wav");
    }
    Application->CreateForm(form1);
    form1->show();
    MediaService::Prepare();
    // The first report loads what every later one reuses; it is not counted.
    Samples first;
    Measure(folders[0], first);
    std::vector<Samples> samples(kKindCount);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < kKindCount; ++k) {
            if (!(asRoot && k + 1 == kKindCount) && !Measure(folders[k], samples[k]))
                std::fprintf(stderr, "no report for %s\n", kKinds[k].name);
        }
    }
    Print(rounds, samples, asRoot);
    std::printf("  the first report of a run, not counted above: %.3f ms of processor time\n",
        first.cpu.empty() ? 0.0 : first.cpu.front());
    Application->DestroyForms();
    return 0;
}
