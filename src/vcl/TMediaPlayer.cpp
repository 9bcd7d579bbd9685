// SPDX-License-Identifier: MIT
#include "TMediaPlayer.h"

#include "EMCIDeviceError.h"
#include "MediaService.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// Whether the last part of the path ends in ".wav", in any case.
bool HasWaveExtension(const std::string& fileName)
{
    const std::string::size_type dot = fileName.rfind('.');
    if (dot == std::string::npos || fileName.find('/', dot) != std::string::npos)
        return false;
    const std::string extension = fileName.substr(dot);
    constexpr std::string_view kWave = ".wav";
    return std::equal(extension.begin(), extension.end(), kWave.begin(), kWave.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::Open()
{
    sound_.reset();
    if (DeviceType == dtAutoSelect && !HasWaveExtension(FileName))
        throw CannotOpen(FileName, "el juego solo reproduce archivos .wav");
    sound_ = MediaService::Current().OpenWave(FileName);
}

void TMediaPlayer::Play()
{
    if (!sound_)
        throw EMCIDeviceError("Ningún dispositivo de sonido abierto");
    sound_->Play();
}
