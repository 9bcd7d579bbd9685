// SPDX-License-Identifier: MIT
#include "WaveFileCheck.h"

#include "EMCIDeviceError.h"
#include "WaveFile.h"

#include <SDL_audio.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

namespace {

// The block the player decodes at a time, and odd ones that split frames
// and blocks of the file's own encoding differently.
constexpr std::size_t kBlocks[] = {1024, 1, 7, 333};
constexpr std::size_t kPlayerBlock = 1024;
constexpr std::size_t kDeviceRate = 48000;
// Blocks the opening check reads: the first callbacks of a cue.
constexpr int kFirstBlocks = 4;

// Blocks of silence after a sound at `rate`, as the player puts them.
int SilentBlocks(int rate)
{
    return std::max(1, (rate + static_cast<int>(kDeviceRate) - 1) / static_cast<int>(kDeviceRate));
}

class Broken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One in-memory file for the whole run, reopened by its /proc name so that
// WaveFile opens it exactly as it opens a file in the sound folder.
const std::string& Store(std::span<const std::uint8_t> bytes)
{
    static const int fd = memfd_create("tarquel-fuzz", MFD_CLOEXEC);
    static const std::string name = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0)
        throw std::runtime_error("cannot prepare the in-memory file");
    // Written over the last input and then cut to size, so that its pages
    // are reused rather than freed and found again on every input.
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t got = pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (got <= 0)
            throw std::runtime_error("cannot write the in-memory file");
        written += static_cast<std::size_t>(got);
    }
    if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        throw std::runtime_error("cannot cut the in-memory file to size");
    return name;
}

void CheckHeader(const WaveHeader& h)
{
    const bool pcm = h.encoding == WaveHeader::Encoding::Pcm;
    const int bits = h.bitsPerSample;
    if (h.channels < 1 || h.channels > 2 || h.sampleRate < 1000 || h.sampleRate > 384000)
        throw Broken("opened with " + std::to_string(h.channels) + " channels at " + std::to_string(h.sampleRate));
    if (pcm ? (bits != 8 && bits != 16 && bits != 24 && bits != 32) : (bits != 32 && bits != 64))
        throw Broken("opened with " + std::to_string(bits) + " bits a sample");
}

// Every sample of the file, read `block` frames at a time into a buffer of
// exactly that size, so that a decoder writing past it is caught.
std::vector<float> Decode(WaveFile& file, std::size_t block, std::size_t maxFrames)
{
    const auto channels = static_cast<std::size_t>(file.Header().channels);
    std::vector<float> all;
    std::vector<float> buffer(block * channels);
    while (const std::size_t got = file.Read(buffer.data(), block)) {
        if (got > block)
            throw Broken("read " + std::to_string(got) + " frames into room for " + std::to_string(block));
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got * channels));
        if (all.size() > maxFrames * channels)
            throw Broken("more frames than the file's bytes can hold");
    }
    for (const float s : all) {
        if (!std::isfinite(s) || s < -1.0f || s > 1.0f)
            throw Broken("a sample out of range: " + std::to_string(s));
    }
    return all;
}

// How SdlMediaService streams a sound to the device: gets of one device
// buffer, a block of the file put whenever a get falls short, and at the end
// silence, to carry the end through the resampler, and a flush. Returns the
// frames that came out.
std::size_t Convert(const WaveHeader& h, const std::vector<float>& samples)
{
    SDL_AudioStream* stream = SDL_NewAudioStream(
        AUDIO_F32SYS, static_cast<Uint8>(h.channels), h.sampleRate, AUDIO_S16SYS, 2, static_cast<int>(kDeviceRate));
    if (stream == nullptr)
        throw Broken("no audio stream for " + std::to_string(h.sampleRate) + " Hz");
    const std::size_t block = kPlayerBlock * static_cast<std::size_t>(h.channels);
    const std::vector<float> silence(block, 0.0f);
    std::vector<std::uint8_t> out(kPlayerBlock * 4);
    std::size_t total = 0;
    std::size_t fed = 0;
    bool drained = false;
    for (;;) {
        const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        total += static_cast<std::size_t>(std::max(got, 0));
        if (got < 0 || (drained && got == 0))
            break;
        if (drained || static_cast<std::size_t>(got) == out.size())
            continue;
        const std::size_t put = std::min(block, samples.size() - fed);
        if (put > 0 && SDL_AudioStreamPut(stream, samples.data() + fed, static_cast<int>(put * sizeof(float))) == 0) {
            fed += put;
            continue;
        }
        for (int i = 0; i < SilentBlocks(h.sampleRate); ++i)
            SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(block * sizeof(float)));
        SDL_AudioStreamFlush(stream);
        drained = true;
    }
    SDL_FreeAudioStream(stream);
    return total / 4;
}

// The whole sound comes out, give or take a few of the file's frames blurred
// at its ends, and at most the silence after it besides.
void CheckConversion(const WaveHeader& h, const std::vector<float>& samples)
{
    const std::size_t frames = samples.size() / static_cast<std::size_t>(h.channels);
    const std::size_t out = Convert(h, samples);
    const auto rate = static_cast<std::size_t>(h.sampleRate);
    const std::size_t expected = frames * kDeviceRate / rate;
    const std::size_t tolerance = 64 + 4 * kDeviceRate / rate;
    const std::size_t silent = SilentBlocks(h.sampleRate) * kPlayerBlock * kDeviceRate / rate;
    if (out + tolerance < expected || out > expected + silent + tolerance)
        throw Broken(std::to_string(frames) + " frames at " + std::to_string(rate) + " Hz became " + std::to_string(out)
            + " at " + std::to_string(kDeviceRate) + " Hz");
}

void CheckRefusal(const std::string& name, const EMCIDeviceError& error)
{
    const std::string prefix = "No se puede abrir el sonido \"" + name + "\": ";
    const std::string text = error.what();
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size())
        throw Broken("refused with a text that gives no reason: " + text);
}

void CheckOpened(WaveFile& file, std::size_t fileBytes)
{
    const WaveHeader& h = file.Header();
    CheckHeader(h);
    const std::size_t maxFrames = fileBytes / static_cast<std::size_t>(h.channels * h.bitsPerSample / 8);
    const std::vector<float> first = Decode(file, kBlocks[0], maxFrames);
    for (std::size_t i = 1; i < std::size(kBlocks); ++i) {
        file.Rewind();
        if (Decode(file, kBlocks[i], maxFrames) != first)
            throw Broken(
                "read again after a rewind, in blocks of " + std::to_string(kBlocks[i]) + ", the samples differ");
    }
    CheckConversion(h, first);
}

// The first blocks only, as the first callbacks of a cue read them.
void CheckFirstBlocks(WaveFile& file, std::size_t fileBytes)
{
    const WaveHeader& h = file.Header();
    CheckHeader(h);
    const auto channels = static_cast<std::size_t>(h.channels);
    std::vector<float> buffer(kPlayerBlock * channels);
    std::size_t frames = 0;
    for (int block = 0; block < kFirstBlocks; ++block) {
        const std::size_t got = file.Read(buffer.data(), kPlayerBlock);
        if (got > kPlayerBlock)
            throw Broken("read " + std::to_string(got) + " frames into room for " + std::to_string(kPlayerBlock));
        frames += got;
        if (frames > fileBytes / static_cast<std::size_t>(h.channels * h.bitsPerSample / 8))
            throw Broken("more frames than the file's bytes can hold");
        for (std::size_t i = 0; i < got * channels; ++i) {
            if (!std::isfinite(buffer[i]) || buffer[i] < -1.0f || buffer[i] > 1.0f)
                throw Broken("a sample out of range: " + std::to_string(buffer[i]));
        }
        if (got == 0)
            break;
    }
}

// Opens the bytes as the game opens a sound file and, if they open, checks
// them with `opened`; the verdict on both.
template <typename Check> Verdict Judge(std::span<const std::uint8_t> bytes, Check opened)
{
    const std::string& name = Store(bytes);
    Verdict verdict;
    try {
        std::optional<WaveFile> file;
        try {
            file.emplace(name);
        } catch (const EMCIDeviceError& error) {
            CheckRefusal(name, error);
            return verdict;
        }
        verdict.opened = true;
        opened(*file, bytes.size());
    } catch (const Broken& broken) {
        verdict.broken = broken.what();
    } catch (const std::exception& escaped) {
        verdict.broken = std::string("an exception other than the game's own: ") + escaped.what();
    }
    return verdict;
}

}  // namespace

Verdict CheckWaveFile(std::span<const std::uint8_t> bytes)
{
    return Judge(bytes, CheckOpened);
}

Verdict CheckWaveOpening(std::span<const std::uint8_t> bytes)
{
    return Judge(bytes, CheckFirstBlocks);
}

}  // namespace fuzz
