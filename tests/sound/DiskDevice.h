// SPDX-License-Identifier: MIT
// A sound service of a test's own that plays through SDL's disk driver into a
// file of its own, installed for every player while it lives. The device is
// opened at the first play; unless told otherwise it then stays open, so the
// file holds all that was played, silence included, from that play on.
#pragma once

#include "ScratchDir.h"
#include "SdlMediaService.h"

#include <chrono>
#include <filesystem>
#include <memory>

class DiskDevice {
public:
    explicit DiskDevice(std::chrono::milliseconds linger = std::chrono::hours(1));
    ~DiskDevice();
    DiskDevice(const DiskDevice&) = delete;
    DiskDevice& operator=(const DiskDevice&) = delete;

    // What the device played, 16-bit stereo at 48 kHz; no file before the
    // first play.
    const std::filesystem::path& Output() const { return output_; }
    const SdlMediaService& Service() const { return *service_; }

private:
    ScratchDir dir_;
    std::filesystem::path output_;
    std::unique_ptr<SdlMediaService> service_;
};
