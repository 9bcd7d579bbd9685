// SPDX-License-Identifier: MIT
#include "DiskDevice.h"

#include <cstdlib>

DiskDevice::DiskDevice(std::chrono::milliseconds linger) : output_(dir_ / "salida.raw")
{
    // The driver reads these when it opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    // 5 ms for each 512-frame buffer: about twice as fast as heard.
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    // These tests check what is played, not how soon: on a busy machine a
    // sound is never dropped for starting late.
    service_ = std::make_unique<SdlMediaService>(linger, std::chrono::hours(1));
    MediaService::Install(service_.get());
}

DiskDevice::~DiskDevice()
{
    MediaService::Install(nullptr);
    service_.reset();
}
