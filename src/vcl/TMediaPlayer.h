// SPDX-License-Identifier: MIT
// A media player that shows nothing and only plays: one open sound at a time.
#pragma once

#include "MediaService.h"
#include "TObject.h"

#include <memory>
#include <string>

enum TMPDeviceTypes { dtAutoSelect, dtWaveAudio };

class TMediaPlayer : public TObject {
public:
    TMediaPlayer() = default;
    ~TMediaPlayer() override;  // closes the open sound, silencing it

    std::string FileName;
    TMPDeviceTypes DeviceType = dtAutoSelect;

    // Closes the sound the player holds, then opens FileName as a sound, its
    // kind told by its extension under dtAutoSelect. Throws EMCIDeviceError;
    // the player holds nothing afterwards then.
    void Open();
    // Starts the opened sound from its beginning and returns at once.
    void Play();

private:
    std::unique_ptr<MediaSound> sound_;
};
