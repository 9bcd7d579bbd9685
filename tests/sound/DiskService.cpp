// SPDX-License-Identifier: MIT
#include "DiskService.h"

#include "AudioOutput.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DiskService::DiskService(std::chrono::milliseconds linger, Pace pace) : output_(dir_ / "salida.raw")
{
    if (pace == Pace::Gated) {
        // Open for reading first, so that the driver's open for writing does
        // not wait; one page is the smallest a pipe holds.
        if (mkfifo(output_.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make the device's pipe");
        gate_ = open(output_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (gate_ < 0 || fcntl(gate_, F_SETPIPE_SZ, static_cast<int>(sysconf(_SC_PAGESIZE))) < 0)
            throw std::runtime_error("cannot open the device's pipe");
    }
    // The driver reads these when it opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    // 5 ms for each buffer of 21 ms: about four times as fast as heard.
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    // These tests check what is played, not how soon: on a busy machine a
    // sound is never dropped for starting late.
    service_ = std::make_unique<SdlMediaService>(linger, std::chrono::hours(1));
    MediaService::Install(service_.get());
}

DiskService::~DiskService()
{
    MediaService::Install(nullptr);
    if (gate_ < 0) {
        service_.reset();
        return;
    }
    // The device's thread may wait on a full pipe: it is emptied until the
    // service has closed the device.
    std::atomic<bool> closed{false};
    std::thread drain([this, &closed] { Drain(closed); });
    service_.reset();
    closed = true;
    drain.join();
    close(gate_);
}

std::int16_t DiskService::Sample(const char* bytes)
{
    static_assert(AudioOutput::kFormat == AUDIO_S16SYS, "the device's samples are read as the machine's own");
    std::int16_t sample = 0;
    std::memcpy(&sample, bytes, sizeof sample);
    return sample;
}

std::vector<char> DiskService::Take() const
{
    std::vector<char> bytes;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(gate_, chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

void DiskService::Drain(const std::atomic<bool>& closed) const
{
    while (!closed) {
        if (Take().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
