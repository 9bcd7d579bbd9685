// SPDX-License-Identifier: MIT
#include "WaveHeader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint64_t kFormatMinBytes = 16;
constexpr std::uint64_t kExtensibleMinBytes = 40;
constexpr std::uint16_t kExtensionMinBytes = 22;  // what the extensible format adds
// Longer than any real format chunk, which holds at most a few dozen bytes.
constexpr std::uint64_t kFormatMaxBytes = 1024;
// Far more chunks than any real sound file has; walking them stays quick.
constexpr int kMaxChunks = 256;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
// An extensible format's subformat GUID, after its first two bytes (which hold
// the plain format code): xxxx0000-0000-0010-8000-00AA00389B71.
constexpr std::uint8_t kSubformatTail[14]
    = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

[[noreturn]] void NotWave(const std::string& why)
{
    throw WaveHeader::Rejected("no es un sonido WAV (" + why + ")");
}

[[noreturn]] void Unsupported(const std::string& what)
{
    throw WaveHeader::Rejected("usa una codificación que el juego no reproduce (" + what + ")");
}

std::uint16_t U16(Bytes b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t U32(Bytes b, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

bool IsTag(Bytes b, std::size_t at, const char (&tag)[5])
{
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Reads the file on from the end of `bytes` up to `size` bytes in all, or up
// to its end if it shrank since it was measured.
void ReadPrefix(int fd, std::uint64_t size, std::vector<std::uint8_t>& bytes)
{
    std::size_t filled = bytes.size();
    bytes.resize(size);
    while (filled < bytes.size()) {
        const ssize_t got = pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw WaveHeader::Rejected("no se puede leer (error " + std::to_string(errno) + ")");
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
}

// Walks the chunks after "RIFF....WAVE" up to the format chunk and returns its
// body, or nothing if it is not within `b`. Offsets are 64-bit, so no claimed
// 32-bit size can make them wrap.
std::optional<Bytes> FindFormat(Bytes b, std::uint64_t fileSize)
{
    if (b.empty())
        NotWave("archivo vacío");
    if (b.size() < 12)
        NotWave("cabecera incompleta");
    if (!IsTag(b, 0, "RIFF") || !IsTag(b, 8, "WAVE"))
        NotWave("no empieza por RIFF/WAVE");
    std::uint64_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint64_t size = U32(b, at + 4);
        const std::uint64_t body = at + 8;
        if (IsTag(b, at, "data"))
            NotWave("los datos van antes del formato");
        if (IsTag(b, at, "fmt ")) {
            if (body + size > fileSize)
                NotWave("el bloque de formato se sale del archivo");
            if (size < kFormatMinBytes || size > kFormatMaxBytes)
                NotWave("bloque de formato dañado");
            if (body + size > b.size())
                break;
            return b.subspan(body, size);
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// The plain format code of an extensible format, from its subformat GUID.
std::uint16_t ExtensibleFormat(Bytes fmt)
{
    if (fmt.size() < kExtensibleMinBytes || U16(fmt, 16) < kExtensionMinBytes)
        NotWave("bloque de formato extensible incompleto");
    if (std::memcmp(fmt.data() + 26, kSubformatTail, sizeof kSubformatTail) != 0)
        Unsupported("subformato extensible desconocido");
    return U16(fmt, 24);
}

std::string FormatName(std::uint16_t format)
{
    switch (format) {
    case 0x0002:
        return "MS ADPCM";
    case 0x0006:
        return "A-law";
    case 0x0007:
        return "mu-law";
    case 0x0011:
        return "IMA ADPCM";
    case 0x0031:
        return "GSM 6.10";
    case 0x0050:
        return "MPEG";
    case 0x0055:
        return "MP3";
    default: {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", format);
        return std::string("formato ") + code;
    }
    }
}

WaveHeader Parse(Bytes fmt)
{
    std::uint16_t format = U16(fmt, 0);
    if (format == kFormatExtensible)
        format = ExtensibleFormat(fmt);
    if (format != kFormatPcm && format != kFormatFloat)
        Unsupported(FormatName(format));

    WaveHeader header;
    header.encoding = format == kFormatPcm ? WaveHeader::Encoding::Pcm : WaveHeader::Encoding::Float;
    header.channels = U16(fmt, 2);
    const std::uint32_t rate = U32(fmt, 4);
    header.bitsPerSample = U16(fmt, 14);
    const int blockAlign = U16(fmt, 12);

    if (header.channels < 1 || header.channels > 2)
        Unsupported(std::to_string(header.channels) + " canales");
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        Unsupported("frecuencia de " + std::to_string(rate) + " Hz");
    header.sampleRate = static_cast<int>(rate);
    const int bits = header.bitsPerSample;
    if (header.encoding == WaveHeader::Encoding::Pcm && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Unsupported("PCM de " + std::to_string(bits) + " bits");
    if (header.encoding == WaveHeader::Encoding::Float && bits != 32 && bits != 64)
        Unsupported("coma flotante de " + std::to_string(bits) + " bits");
    if (blockAlign != header.channels * bits / 8)
        NotWave("tamaño de bloque incoherente");
    return header;
}

// libsndfile reads every chunk of a file as it opens it, the ones after the
// sound data too, and never returns from a list chunk that claims more bytes
// than the file has. So every chunk but the sound data, which a cut-short
// recording may leave incomplete, must lie within the file.
void CheckChunksFit(int fd, std::uint64_t fileSize)
{
    std::uint64_t at = 12;
    for (int chunks = 0; at + 8 <= fileSize; ++chunks) {
        if (chunks == kMaxChunks)
            NotWave("demasiados bloques");
        std::uint8_t head[8];
        const ssize_t got = pread(fd, head, sizeof head, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) {
            --chunks;
            continue;
        }
        if (got != sizeof head)
            return;  // the file shrank: the decoder meets its end as it is
        const std::uint64_t size = U32(Bytes(head), 4);
        const std::uint64_t end = at + 8 + size;
        if (end > fileSize && !IsTag(Bytes(head), 0, "data"))
            NotWave("un bloque se sale del archivo");
        at = end + (size & 1);
    }
}

}  // namespace

WaveHeader WaveHeader::Read(int fd, std::uint64_t fileSize, std::vector<std::uint8_t>& prefix)
{
    prefix.clear();
    ReadPrefix(fd, std::min(fileSize, kFirstPrefixBytes), prefix);
    for (;;) {
        if (const std::optional<Bytes> fmt = FindFormat(prefix, fileSize)) {
            const WaveHeader header = Parse(*fmt);
            CheckChunksFit(fd, fileSize);
            return header;
        }
        const std::size_t before = prefix.size();
        ReadPrefix(fd, std::min(fileSize, kPrefixBytes), prefix);
        if (prefix.size() == before)
            NotWave(
                before < fileSize ? "no hay bloque de formato al principio del archivo" : "falta el bloque de formato");
    }
}
