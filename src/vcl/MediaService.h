// SPDX-License-Identifier: MIT
// What a media player asks of the sound service beneath it: open a file as a
// playable sound, play it, close it. The real service plays through SDL; tests
// put a recording one in its place.
#pragma once

#include <memory>
#include <string>

// One opened sound file. Destroying it closes it and silences it at once.
class MediaSound {
public:
    virtual ~MediaSound() = default;
    // Starts the sound from its beginning and returns at once. Never throws:
    // a sound that cannot be played is simply not heard.
    virtual void Play() = 0;
};

class MediaService {
public:
    virtual ~MediaService() = default;
    // Opens a wave-audio file by the name given (a bare name is looked up in
    // the current directory). Completes before it returns. Throws
    // EMCIDeviceError with a Spanish text naming the file and the reason.
    virtual std::unique_ptr<MediaSound> OpenWave(const std::string& fileName) = 0;

    // The service that players use: the real one unless a test installed
    // another. The real one is in a module beside the program; the first call
    // waits for it to be loaded, unless Prepare already has.
    static MediaService& Current();
    // Starts loading the real service on a thread of its own, and arranges
    // for Shutdown at the program's exit.
    static void Prepare();
    // Ends the real service, if it was loaded, waiting for a load under way:
    // no sound is heard any more, and none of its threads or the audio
    // library's runs once it returns. Prepare has it run at exit, before the
    // libraries are unloaded (src/sound/README.md, "The end at exit"). Sounds
    // still open may be closed afterwards.
    static void Shutdown();
    // Installs a service for every player (nullptr restores the real one).
    static void Install(MediaService* service);
};
