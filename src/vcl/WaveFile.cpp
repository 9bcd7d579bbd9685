/*
 * Opens a WAV file and reads it as float samples; a file it refuses raises EMCIDeviceError with
 * the reason in Spanish. The constructor takes a descriptor, has WaveHeader check the header, then
 * opens libsndfile on the same descriptor and compares the two readings. Rewind and Read use
 * sound_ and header_ as the constructor left them, and Close, shared by the destructor and a
 * failed construction, releases both handles.
 */
#include "WaveFile.h"

#include "EMCIDeviceError.h"

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Refuse(const std::string& fileName, const std::string& reason) {
    throw EMCIDeviceError("No se puede abrir el sonido \"" + fileName + "\": " + reason);
}

std::string OpenFailure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "el archivo no existe";
    case EACCES:
    case EPERM: return "no hay permiso para leerlo";
    case ENXIO: return "no es un archivo normal";
    default: return "el sistema no deja abrirlo (error " + std::to_string(error) + ")";
    }
}

std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "es una carpeta, no un archivo";
    if (S_ISFIFO(mode)) return "es una tubería (FIFO), no un archivo";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "es un dispositivo, no un archivo";
    if (S_ISSOCK(mode)) return "es un socket, no un archivo";
    return "no es un archivo normal";
}

// Opens without blocking, so that a FIFO or a device under a sound's name
// cannot hang the game, and keeps only regular files. Returns the descriptor.
int OpenRegular(const std::string& fileName, std::uint64_t& size) {
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) Refuse(fileName, OpenFailure(errno));
    struct stat st {};
    // Asked of the descriptor, not the name, so the answer holds for the opened file even if the
    // path is replaced meanwhile.
    if (fstat(fd, &st) != 0) {
        // close may overwrite errno, so the cause is saved first.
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

// A size other than those listed falls to PCM_32, or to DOUBLE for floats, and can then show only
// as a mismatch in Agrees.
int Subtype(const WaveHeader& header) {
    if (header.encoding == WaveHeader::Encoding::Float)
        return header.bitsPerSample == 32 ? SF_FORMAT_FLOAT : SF_FORMAT_DOUBLE;
    switch (header.bitsPerSample) {
    case 8: return SF_FORMAT_PCM_U8;
    case 16: return SF_FORMAT_PCM_16;
    case 24: return SF_FORMAT_PCM_24;
    default: return SF_FORMAT_PCM_32;
    }
}

// Whether libsndfile read the file as the checked header says it is.
bool Agrees(const SF_INFO& info, const WaveHeader& header) {
    const int major = info.format & SF_FORMAT_TYPEMASK;
    return (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) &&
           (info.format & SF_FORMAT_SUBMASK) == Subtype(header) &&
           info.channels == header.channels && info.samplerate == header.sampleRate;
}

}  // namespace

WaveFile::WaveFile(const std::string& fileName) {
    std::uint64_t size = 0;
    fd_ = OpenRegular(fileName, size);
    try {
        header_ = WaveHeader::Read(fd_, size);
        SF_INFO info{};
        // SF_FALSE leaves the descriptor to this class: sf_close will not close it, so Close does.
        sound_ = sf_open_fd(fd_, SFM_READ, &info, SF_FALSE);
        if (sound_ == nullptr) Refuse(fileName, "no es un sonido WAV (contenido no válido)");
        if (!Agrees(info, header_)) Refuse(fileName, "no es un sonido WAV (contenido distinto de su cabecera)");
    } catch (const WaveHeader::Rejected& rejected) {
        // The destructor does not run when a constructor throws, so both handlers must release the
        // handles themselves.
        Close();
        Refuse(fileName, rejected.what());
    } catch (...) {
        Close();
        throw;
    }
}

WaveFile::~WaveFile() { Close(); }

void WaveFile::Close() {
    // libsndfile goes first because it still uses the descriptor; clearing both members makes a
    // second call do nothing.
    if (sound_ != nullptr) sf_close(sound_);
    if (fd_ >= 0) close(fd_);
    sound_ = nullptr;
    fd_ = -1;
}

void WaveFile::Rewind() { sf_seek(sound_, 0, SEEK_SET); }

std::size_t WaveFile::Read(float* samples, std::size_t frames) {
    // Counts are in frames: 512 stereo frames fill 1024 floats, so the buffer needs frames times
    // channels.
    const sf_count_t got = sf_readf_float(sound_, samples, static_cast<sf_count_t>(frames));
    if (got <= 0) return 0;
    // Float files hold whatever their writer put there; keep the samples
    // finite and in range before they reach the converter.
    const std::size_t count = static_cast<std::size_t>(got) * static_cast<std::size_t>(header_.channels);
    for (std::size_t i = 0; i < count; ++i) {
        const float s = samples[i];
        samples[i] = std::isfinite(s) ? std::fmax(-1.0f, std::fmin(1.0f, s)) : 0.0f;
    }
    return static_cast<std::size_t>(got);
}
