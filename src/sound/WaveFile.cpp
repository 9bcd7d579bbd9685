// SPDX-License-Identifier: MIT
#include "WaveFile.h"

#include "EMCIDeviceError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Refuse(const std::string& fileName, const std::string& reason)
{
    throw CannotOpen(fileName, reason);
}

// Turns an errno value into the Spanish reason that Refuse puts in its message; a code without a
// case of its own is shown as its number.
std::string OpenFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "el archivo no existe";
    case EACCES:
    case EPERM:
        return "no hay permiso para leerlo";
    // On Linux, opening a socket by its path fails this way, so a socket is turned away here
    // before NotRegular could see its mode.
    case ENXIO:
        return "no es un archivo normal";
    default:
        return "el sistema no deja abrirlo (error " + std::to_string(error) + ")";
    }
}

std::string NotRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return "es una carpeta, no un archivo";
    if (S_ISFIFO(mode))
        return "es una tubería (FIFO), no un archivo";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "es un dispositivo, no un archivo";
    if (S_ISSOCK(mode))
        return "es un socket, no un archivo";
    return "no es un archivo normal";
}

// Opens without blocking, so that a FIFO or a device under a sound's name
// cannot hang the game, and keeps only regular files. Returns the descriptor.
int OpenRegular(const std::string& fileName, std::uint64_t& size)
{
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        Refuse(fileName, OpenFailure(errno));
    struct stat st = {};
    if (fstat(fd, &st) != 0) {
        // The close below may overwrite errno, so the reason for the failure is kept first.
        const int error = errno;
        close(fd);
        Refuse(fileName, OpenFailure(error));
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        Refuse(fileName, NotRegular(st.st_mode));
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

// The libsndfile subtype a checked header stands for. It relies on WaveHeader::Read having let
// through only 32 or 64 bits for float and 8, 16, 24 or 32 for PCM, so each last branch stands for
// exactly one width.
int Subtype(const WaveHeader& header)
{
    if (header.encoding == WaveHeader::Encoding::Float)
        return header.bitsPerSample == 32 ? SF_FORMAT_FLOAT : SF_FORMAT_DOUBLE;
    switch (header.bitsPerSample) {
    case 8:
        return SF_FORMAT_PCM_U8;
    case 16:
        return SF_FORMAT_PCM_16;
    case 24:
        return SF_FORMAT_PCM_24;
    default:
        return SF_FORMAT_PCM_32;
    }
}

// Whether libsndfile read the file as the checked header says it is.
bool MatchesHeader(const SF_INFO& info, const WaveHeader& header)
{
    // An extensible header makes libsndfile report WAVEX rather than WAV, so both are accepted.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    return (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && (info.format & SF_FORMAT_SUBMASK) == Subtype(header)
        && info.channels == header.channels && info.samplerate == header.sampleRate;
}

using Source = WaveFile::Source;

sf_count_t Length(void* source)
{
    return static_cast<sf_count_t>(static_cast<Source*>(source)->size);
}

sf_count_t Tell(void* source)
{
    return static_cast<Source*>(source)->at;
}

// Moves only `at`; the descriptor's own offset plays no part. A target before the start is refused
// and the position kept: at 100, an offset of -101 from SEEK_CUR is below -100 and gives -1. A
// target past the end is allowed, and ReadAt then finds nothing there.
sf_count_t Seek(sf_count_t offset, int whence, void* data)
{
    auto& source = *static_cast<Source*>(data);
    const sf_count_t base = whence == SEEK_CUR ? source.at
        : whence == SEEK_END                   ? static_cast<sf_count_t>(source.size)
                                               : 0;
    if (offset < -base)
        return -1;
    source.at = base + offset;
    return source.at;
}

// Serves the checked prefix first and goes on in the file where it ends. With a prefix of 4096
// bytes, a read of 200 at 4000 copies 96 from memory and takes 104 from the file at offset 4096.
sf_count_t ReadAt(void* into, sf_count_t count, void* data)
{
    auto& source = *static_cast<Source*>(data);
    auto* out = static_cast<std::uint8_t*>(into);
    sf_count_t done = 0;
    const auto kept = static_cast<sf_count_t>(source.prefix.size());
    if (source.at < kept) {
        done = std::min(count, kept - source.at);
        std::memcpy(out, source.prefix.data() + source.at, static_cast<std::size_t>(done));
    }
    while (done < count) {
        const ssize_t got = pread(
            source.fd, out + done, static_cast<std::size_t>(count - done), static_cast<off_t>(source.at + done));
        if (got < 0 && errno == EINTR)
            continue;
        // The end of the file and a read error both stop here; the caller gets the count gathered
        // so far.
        if (got <= 0)
            break;
        done += got;
    }
    source.at += done;
    return done;
}

sf_count_t NoWrite(const void*, sf_count_t, void*)
{
    return 0;
}

// The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
SF_VIRTUAL_IO kThroughSource = {&Length, &Seek, &ReadAt, &NoWrite, &Tell};

}  // namespace

WaveFile::WaveFile(const std::string& fileName)
{
    source_.fd = OpenRegular(fileName, source_.size);
    // A constructor that throws never runs its destructor, so every failure from here on must
    // close the descriptor and the decoder itself.
    try {
        header_ = WaveHeader::Read(source_.fd, source_.size, source_.prefix);
        SF_INFO info{};
        sound_ = sf_open_virtual(&kThroughSource, SFM_READ, &info, &source_);
        if (sound_ == nullptr)
            Refuse(fileName, "no es un sonido WAV (contenido no válido)");
        // Read counts samples by header_.channels while the decoder writes by its own count, so
        // the two must agree.
        if (!MatchesHeader(info, header_))
            Refuse(fileName, "no es un sonido WAV (contenido distinto de su cabecera)");
    } catch (const WaveHeader::Rejected& rejected) {
        Close();
        Refuse(fileName, rejected.what());
    } catch (...) {
        Close();
        throw;
    }
}

WaveFile::~WaveFile()
{
    Close();
}

// The decoder goes first, as it works through source_. Resetting both members makes a second call
// harmless.
void WaveFile::Close()
{
    if (sound_ != nullptr)
        sf_close(sound_);
    if (source_.fd >= 0)
        close(source_.fd);
    sound_ = nullptr;
    source_.fd = -1;
}

void WaveFile::Rewind()
{
    sf_seek(sound_, 0, SEEK_SET);
}

// `samples` must have room for `frames` times the channel count: 512 stereo frames fill 1024
// floats.
std::size_t WaveFile::Read(float* samples, std::size_t frames)
{
    const sf_count_t got = sf_readf_float(sound_, samples, static_cast<sf_count_t>(frames));
    if (got <= 0)
        return 0;
    // Float files hold whatever their writer put there; keep the samples
    // finite and in range before they reach the converter.
    const std::size_t count = static_cast<std::size_t>(got) * static_cast<std::size_t>(header_.channels);
    for (std::size_t i = 0; i < count; ++i) {
        const float s = samples[i];
        // NaN and the infinities become silence, and 1.5 becomes 1.
        samples[i] = std::isfinite(s) ? std::fmax(-1.0f, std::fmin(1.0f, s)) : 0.0f;
    }
    return static_cast<std::size_t>(got);
}
