// SPDX-License-Identifier: MIT
// What a sound cue costs the game's tick, made as the tick makes it: set the
// player's FileName, Open (which closes the previous sound) and Play. Cues of
// a 1 KB and a 100 MB WAV alternate, so that both meet the same conditions;
// opening must not depend on the file's size.
//   cue_cost [cues of each size, default 1000]
// Run it with SDL_AUDIODRIVER=dummy for a device that plays in real time, or
// with a driver name that does not exist to measure without a device.
#include "MediaService.h"
#include "ScratchDir.h"
#include "TMediaPlayer.h"
#include "Tone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CueMicroseconds(TMediaPlayer& media, const std::string& fileName)
{
    const Clock::time_point start = Clock::now();
    media.FileName = fileName;
    media.DeviceType = dtAutoSelect;
    media.Open();
    media.Play();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Figures {
    double median;
    double p99;
};

Figures Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&times](double q) {
        return times[static_cast<std::size_t>(std::ceil(q * static_cast<double>(times.size()))) - 1];
    };
    return {at(0.5), at(0.99)};
}

}  // namespace

int main(int argc, char** argv)
{
    const int cues = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const ScratchDir dir;
    const std::string small = (dir / "pequeno.wav").string();
    const std::string large = (dir / "grande.wav").string();
    bench::WriteTone(small, 1024);
    bench::WriteTone(large, 100u * 1024 * 1024);

    // As in the game, the sound service is loaded before the first cue.
    MediaService::Prepare();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> smallTimes, largeTimes;
    {
        TMediaPlayer media;
        const double first = CueMicroseconds(media, small);
        for (int i = 0; i < cues; ++i) {
            smallTimes.push_back(CueMicroseconds(media, small));
            largeTimes.push_back(CueMicroseconds(media, large));
        }
        std::printf("Cue cost (FileName, Open, Play), SDL_AUDIODRIVER=%s, %d cues of each size\n",
            driver != nullptr ? driver : "(default)", cues);
        std::printf("  first cue (the device opens beside it, on the service's thread): %.0f us\n", first);
    }
    const Figures s = Summarise(smallTimes);
    const Figures l = Summarise(largeTimes);
    std::printf("  1 KB WAV:    median %8.1f us   p99 %8.1f us\n", s.median, s.p99);
    std::printf("  100 MB WAV:  median %8.1f us   p99 %8.1f us\n", l.median, l.p99);
    std::printf("  ratio 100 MB / 1 KB: median %.2f   p99 %.2f\n", l.median / s.median, l.p99 / s.p99);
    return 0;
}
