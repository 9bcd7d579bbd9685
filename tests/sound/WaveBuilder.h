// SPDX-License-Identifier: MIT
// Builds WAV files byte by byte for the sound tests and the benchmark, sound
// or deliberately broken.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wave {

using Bytes = std::vector<std::uint8_t>;

struct Format {
    std::uint16_t tag = 1;  // 1 PCM, 3 IEEE float, 2 MS ADPCM, 0x11 IMA ADPCM...
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 48000;
    std::uint16_t bits = 16;
    std::optional<std::uint16_t> blockAlign;  // channels * bits / 8 unless given
    // Makes the format WAVE_FORMAT_EXTENSIBLE, with this code in its GUID.
    std::optional<std::uint16_t> subformat;

    // Copies with one field changed: Format().Tag(3).Bits(32).
    Format Tag(std::uint16_t v) const { return With(&Format::tag, v); }
    Format Channels(std::uint16_t v) const { return With(&Format::channels, v); }
    Format Rate(std::uint32_t v) const { return With(&Format::sampleRate, v); }
    Format Bits(std::uint16_t v) const { return With(&Format::bits, v); }
    Format BlockAlign(std::uint16_t v) const { return With(&Format::blockAlign, v); }
    Format Extensible(std::uint16_t v) const { return With(&Format::subformat, v); }

private:
    template <typename Member, typename Value> Format With(Member field, Value value) const
    {
        Format changed = *this;
        changed.*field = value;
        return changed;
    }
};

// A WAV file is little-endian whatever the machine that writes it.
Bytes Le16(std::uint16_t value);
Bytes Le32(std::uint32_t value);
Bytes Le64(std::uint64_t value);
Bytes Join(const std::vector<Bytes>& parts);

// An RIFF chunk, padded to an even length.
Bytes Chunk(const std::string& id, const Bytes& body);
Bytes FormatChunk(const Format& format);
// "RIFF", its size, "WAVE" and the chunks.
Bytes Riff(const std::vector<Bytes>& chunks);
// The whole header of a file whose `dataBytes` of samples follow it.
Bytes Header(const Format& format, std::uint32_t dataBytes);
Bytes Wave(const Format& format, const Bytes& data);

Bytes Pcm16(const std::vector<std::int16_t>& samples);
// IEEE float samples, little-endian as in a WAV file.
Bytes Float32(const std::vector<float>& samples);
Bytes Float64(const std::vector<double>& samples);
// `frames` mono frames of a square wave: half a period at +amplitude, half
// at -amplitude, starting high.
std::vector<std::int16_t> Square(std::size_t frames, std::int16_t amplitude, std::size_t period);

void Write(const std::filesystem::path& path, const Bytes& bytes);
// Adds to the end of the file.
void Append(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace wave
