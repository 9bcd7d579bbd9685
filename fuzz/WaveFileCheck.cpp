// SPDX-License-Identifier: MIT
#include "WaveFileCheck.h"

#include "AudioOutput.h"
#include "CueStream.h"
#include "EMCIDeviceError.h"
#include "WaveFile.h"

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
constexpr std::size_t kBlocks[] = {CueStream::kBlockFrames, 1, 7, 333};
// What the device asks of the callback at a time.
constexpr int kDeviceBufferBytes = AudioOutput::kBufferFrames * AudioOutput::kFrameBytes;
// Blocks the opening check reads: the first callbacks of a cue.
constexpr int kFirstBlocks = 4;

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

// The frames the player gives the device for the sound, through the very
// stream its callback plays, asked for a device buffer at a time.
std::size_t Convert(const std::string& name)
{
    CueStream stream(name);
    if (!stream.Restart())
        throw Broken("no audio stream for " + std::to_string(stream.Header().sampleRate) + " Hz");
    std::vector<Uint8> out(kDeviceBufferBytes);
    std::size_t total = 0;
    while (const int got = stream.Render(out.data(), kDeviceBufferBytes))
        total += static_cast<std::size_t>(got);
    return total / AudioOutput::kFrameBytes;
}

// The whole sound comes out, give or take a few of the file's frames blurred
// at its ends, and at most the silence after it besides.
void CheckConversion(const std::string& name, const WaveHeader& h, const std::vector<float>& samples)
{
    // In 64 bits: frames times the device's rate outgrows a 32-bit size_t
    // past 89478 frames, two seconds of sound.
    const std::uint64_t frames = samples.size() / static_cast<std::size_t>(h.channels);
    const std::uint64_t out = Convert(name);
    const auto rate = static_cast<std::uint64_t>(h.sampleRate);
    const auto deviceRate = static_cast<std::uint64_t>(AudioOutput::kRate);
    const std::uint64_t expected = frames * deviceRate / rate;
    const std::uint64_t tolerance = 64 + 4 * deviceRate / rate;
    const std::uint64_t silent = CueStream::PaddingFrames(h.sampleRate);
    if (out + tolerance < expected || out > expected + silent + tolerance)
        throw Broken(std::to_string(frames) + " frames at " + std::to_string(rate) + " Hz became " + std::to_string(out)
            + " at " + std::to_string(deviceRate) + " Hz");
}

void CheckRefusal(const std::string& name, const EMCIDeviceError& error)
{
    const std::string prefix = CannotOpenText(name, "");
    const std::string text = error.what();
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size())
        throw Broken("refused with a text that gives no reason: " + text);
}

void CheckOpened(const std::string& name, WaveFile& file, std::size_t fileBytes)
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
    CheckConversion(name, h, first);
}

// The first blocks only, as the first callbacks of a cue read them.
void CheckFirstBlocks(const std::string&, WaveFile& file, std::size_t fileBytes)
{
    const WaveHeader& h = file.Header();
    CheckHeader(h);
    const auto channels = static_cast<std::size_t>(h.channels);
    constexpr std::size_t kBlock = CueStream::kBlockFrames;
    std::vector<float> buffer(kBlock * channels);
    std::size_t frames = 0;
    for (int block = 0; block < kFirstBlocks; ++block) {
        const std::size_t got = file.Read(buffer.data(), kBlock);
        if (got > kBlock)
            throw Broken("read " + std::to_string(got) + " frames into room for " + std::to_string(kBlock));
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
        opened(name, *file, bytes.size());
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
