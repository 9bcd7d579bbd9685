// SPDX-License-Identifier: MIT
// A WAV file opened for streaming: checked first, then decoded by libsndfile,
// a block at a time. Opening reads only the header, whatever the file's size,
// and libsndfile is given the very header bytes that were checked.
#pragma once

#include "WaveHeader.h"

#include <cstddef>
#include <string>
#include <vector>

struct sf_private_tag;

class WaveFile {
public:
    // Opens the file by the name given; a bare name is looked up in the
    // current directory. Throws EMCIDeviceError with a Spanish text naming
    // the file and why it cannot be played.
    explicit WaveFile(const std::string& fileName);
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    const WaveHeader& Header() const { return header_; }

    // Goes back to the first frame.
    void Rewind();
    // Reads up to `frames` frames, interleaved, as samples within [-1, 1];
    // returns how many frames it read, 0 at the end.
    std::size_t Read(float* samples, std::size_t frames);

    // What libsndfile reads the file through: the checked prefix from memory,
    // the rest from the file.
    struct Source {
        int fd = -1;
        std::uint64_t size = 0;
        std::vector<std::uint8_t> prefix;
        std::int64_t at = 0;
    };

private:
    void Close();

    Source source_;
    sf_private_tag* sound_ = nullptr;
    WaveHeader header_;
};
