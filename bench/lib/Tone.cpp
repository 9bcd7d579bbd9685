// SPDX-License-Identifier: MIT
#include "Tone.h"

#include "WaveBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace bench {

void WriteTone(const std::filesystem::path& path, std::size_t totalBytes)
{
    const wave::Format format = wave::Format().Rate(22050);
    const std::size_t dataBytes = (totalBytes - wave::Header(format, 0).size()) / 2 * 2;
    const wave::Bytes header = wave::Header(format, static_cast<std::uint32_t>(dataBytes));
    std::vector<std::int16_t> block(format.sampleRate);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::int16_t>(3000 * std::sin(2 * 3.14159265 * 440 * i / format.sampleRate));
    const wave::Bytes blockBytes = wave::Pcm16(block);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    for (std::size_t left = dataBytes; left > 0;) {
        const std::size_t n = std::min(left, blockBytes.size());
        out.write(reinterpret_cast<const char*>(blockBytes.data()), static_cast<std::streamsize>(n));
        left -= n;
    }
}

}  // namespace bench
