// SPDX-License-Identifier: MIT
// The format of a WAV file as its header states it. The sound files lie in a
// folder anyone may write to, so the header is checked here, within a bounded
// prefix of the file, before any decoder sees a byte of it; only the plain
// encodings pass, never the compressed ones whose decoders have had overflows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct WaveHeader {
    enum class Encoding { Pcm, Float };

    Encoding encoding = Encoding::Pcm;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;

    // A file turned away. Its text is the Spanish reason, e.g. "no es un
    // sonido WAV (cabecera incompleta)".
    class Rejected : public std::runtime_error {
    public:
        explicit Rejected(const std::string& reason) : std::runtime_error(reason) { }
    };

    // How much of a file is read first: every ordinary header fits.
    static constexpr std::uint64_t kFirstPrefixBytes = 4 * 1024;
    // How far into a file the "fmt " chunk is looked for.
    static constexpr std::uint64_t kPrefixBytes = 64 * 1024;

    // Reads and checks the header of the open regular file `fd` of `fileSize`
    // bytes, with pread, so the file offset stays at its start. The bytes it
    // read are left in `prefix`, so that the decoder can be given the very
    // header that was checked. Throws Rejected.
    static WaveHeader Read(int fd, std::uint64_t fileSize, std::vector<std::uint8_t>& prefix);
};
