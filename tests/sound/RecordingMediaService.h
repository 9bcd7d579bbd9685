// SPDX-License-Identifier: MIT
// A sound service for tests that plays nothing and writes down what it is
// asked: "open NAME", "play NAME" and "close NAME", in order. An open of a
// name in `failing` is written down too, then throws EMCIDeviceError with the
// text of a missing file, and leaves nothing to close.
//
// It is the service of every player while it lives, and the real one comes
// back when it is destroyed; destroy the players that used it first.
#pragma once

#include "EMCIDeviceError.h"
#include "MediaService.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class RecordingMediaService : public MediaService {
public:
    RecordingMediaService() { MediaService::Install(this); }
    ~RecordingMediaService() override { MediaService::Install(nullptr); }
    RecordingMediaService(const RecordingMediaService&) = delete;
    RecordingMediaService& operator=(const RecordingMediaService&) = delete;

    std::unique_ptr<MediaSound> OpenWave(const std::string& fileName) override
    {
        log.push_back("open " + fileName);
        if (failing.count(fileName) != 0)
            throw CannotOpen(fileName, "el archivo no existe");
        return std::make_unique<Sound>(log, fileName);
    }

    std::vector<std::string> log;
    std::set<std::string> failing;

private:
    class Sound : public MediaSound {
    public:
        Sound(std::vector<std::string>& log, std::string fileName) : log_(log), fileName_(std::move(fileName)) { }
        ~Sound() override { log_.push_back("close " + fileName_); }
        void Play() override { log_.push_back("play " + fileName_); }

    private:
        std::vector<std::string>& log_;
        std::string fileName_;
    };
};
