// SPDX-License-Identifier: MIT
// A sound service of a test's own that plays through SDL's disk driver into a
// file of its own, installed for every player while it lives. The device is
// opened at the first play; unless told otherwise it then stays open, so the
// file holds all that was played, silence included, from that play on.
//
// A gated service's device plays into a pipe instead, of one page, that only
// the test empties: the device can never be more than a few buffers ahead of
// what the test has read, however late the test is scheduled.
#pragma once

#include "ScratchDir.h"
#include "SdlMediaService.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class DiskService {
public:
    enum class Pace { Free, Gated };

    explicit DiskService(std::chrono::milliseconds linger = std::chrono::hours(1), Pace pace = Pace::Free);
    ~DiskService();
    DiskService(const DiskService&) = delete;
    DiskService& operator=(const DiskService&) = delete;

    // What the device played, 16-bit stereo at 48 kHz; no file before the
    // first play. A gated service's is a pipe: read it through Take().
    const std::filesystem::path& Output() const { return output_; }
    // The sample at `bytes` of the output. The driver writes the device's
    // buffers as they are, in the machine's own byte order.
    static std::int16_t Sample(const char* bytes);
    const SdlMediaService& Service() const { return *service_; }

    // A gated service's output since the last call, letting it play on.
    std::vector<char> Take() const;

private:
    void Drain(const std::atomic<bool>& closed) const;

    ScratchDir dir_;
    std::filesystem::path output_;
    int gate_ = -1;  // the pipe's reading end, for a gated device
    std::unique_ptr<SdlMediaService> service_;
};
