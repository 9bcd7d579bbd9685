// SPDX-License-Identifier: MIT
// The real sound service, with a log of the cues the game asked of it and
// whether each opened, and a count of all that failed. It is the service of
// every player while it lives.
#pragma once

#include "EMCIDeviceError.h"
#include "SdlMediaService.h"

#include <string>
#include <vector>

class CueLog : public MediaService {
public:
    struct Entry {
        std::string file;
        bool opened;
    };

    CueLog() { MediaService::Install(this); }
    ~CueLog() override { MediaService::Install(nullptr); }
    CueLog(const CueLog&) = delete;
    CueLog& operator=(const CueLog&) = delete;

    std::unique_ptr<MediaSound> OpenWave(const std::string& fileName) override
    {
        try {
            std::unique_ptr<MediaSound> sound = real_.OpenWave(fileName);
            entries.push_back({fileName, true});
            return sound;
        } catch (const EMCIDeviceError& error) {
            entries.push_back({fileName, false});
            ++failures;
            lastError = error.what();
            throw;
        }
    }

    std::vector<Entry> entries;
    int failures = 0;
    std::string lastError;

private:
    SdlMediaService real_;
};
