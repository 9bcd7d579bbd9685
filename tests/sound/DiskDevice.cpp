// SPDX-License-Identifier: MIT
#include "DiskDevice.h"

#include <cstdlib>

DiskDevice::DiskDevice(std::chrono::milliseconds linger) : output_(dir_ / "salida.raw")
{
    // The driver reads these when it opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    // 5 ms for each 1024-frame buffer: about four times faster than heard.
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    service_ = std::make_unique<SdlMediaService>(linger);
    MediaService::Install(service_.get());
}

DiskDevice::~DiskDevice()
{
    MediaService::Install(nullptr);
    service_.reset();
}
