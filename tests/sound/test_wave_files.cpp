// SPDX-License-Identifier: MIT
// Which files the real sound service opens and which it refuses, and with
// what text. The sound folder may be written by anyone, so the refused files
// include hostile ones: each must fail at once with a clear reason, and the
// next good cue must open as if nothing had happened.
#include "ScratchDir.h"
#include "TMediaPlayer.h"
#include "EMCIDeviceError.h"
#include "WaveBuilder.h"
#include "WaveFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using wave::Bytes;
using wave::Format;

// The closing space lets a case append its detail in brackets. This text opens the reasons for
// damaged or empty files and for incoherent headers such as BadBlockAlign; kUnsupported opens
// those for headers whose encoding, channel count, sample size or rate is not played.
const std::string kNotWave = "no es un sonido WAV ";
const std::string kUnsupported = "usa una codificación que el juego no reproduce ";

// 4800 mono samples of two bytes, so 9600 bytes of data and a tenth of a second at the default
// 48000 Hz. RewindReadsTheSoundAgain relies on this length.
Bytes Tone()
{
    return wave::Pcm16(wave::Square(4800, 8000, 48));
}
Bytes Good()
{
    return wave::Wave(Format{}, Tone());
}

// A chunk whose size field claims `size` bytes, whatever follows it.
Bytes Claiming(const std::string& id, std::uint32_t size, const Bytes& body)
{
    // The size is written as given and never compared with the body: a LIST claiming 0xFFFFFFF0
    // with a body of 8 bytes still takes only 4 + 4 + 8 = 16 bytes in the file.
    return wave::Join({Bytes(id.begin(), id.end()), wave::Le32(size), body});
}

Bytes WithRiffSize(Bytes bytes, std::uint32_t size)
{
    const Bytes claimed = wave::Le32(size);
    // The RIFF size field fills bytes 4 to 7, right after the four letters of RIFF, so the input
    // must hold at least 8 bytes.
    std::copy(claimed.begin(), claimed.end(), bytes.begin() + 4);
    return bytes;
}

Bytes FirstBytes(Bytes bytes, std::size_t count)
{
    // A count above the present size would pad with zeros instead of cutting. TruncatedHeader
    // keeps 30 bytes: 12 of RIFF/WAVE, 8 of chunk header and 10 of a format body that needs at
    // least 16.
    bytes.resize(count);
    return bytes;
}

// A case makes whatever stands at the path, which need not be a regular file. The reason is only
// the tail of the message; the test puts the fixed beginning and the file name before it.
struct RefusedCase {
    const char* label;
    std::function<void(const fs::path&)> make;
    std::string reason;
    // Set where the refusal depends on permission bits, which root passes over, so that the test
    // can skip the case there.
    bool needsPermissionChecks = false;
};

// GoogleTest finds this by argument type and shows the label when a case fails, instead of the raw
// bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.label;
}

// The closure keeps its own copy of the bytes: the table is built before main, but the file is
// written only when its test runs.
std::function<void(const fs::path&)> Writes(Bytes bytes)
{
    return [bytes](const fs::path& path) { wave::Write(path, bytes); };
}

Bytes WithFormat(Format format)
{
    // The cases built here must be refused for their header alone, so 64 zero bytes serve as data
    // for every format.
    return wave::Wave(format, Bytes(64, 0));
}

// The body of a list chunk, found by fuzzing, that claims far more bytes than
// the file has and whose sub-chunks send libsndfile's reader round for ever.
const Bytes kEndlessList = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xEF, 0xFF, 0xFF,
    0xFF, 0xFD, 0x00, 0x25, 0x4A, 0x6F, 0xE5, 0x54, 0x61, 0xE7};

// The entries read kNotWave, kUnsupported and kEndlessList while the table is initialized, so
// those must stay defined above it in this file. Labels become test names and must be unique, with
// only letters, digits and underscores.
const std::vector<RefusedCase> kRefusedCases = {
    {"Missing", [](const fs::path&) {}, "el archivo no existe"},
    {"Directory", [](const fs::path& p) { fs::create_directory(p); }, "es una carpeta, no un archivo"},
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }, "es una tubería (FIFO), no un archivo"},
    {"SymlinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
        "es un dispositivo, no un archivo"},
    {"Unreadable",
        [](const fs::path& p) {
            // The file is written while it can still be opened, and loses its permissions
            // afterwards.
            wave::Write(p, Good());
            fs::permissions(p, fs::perms::none);
        },
        "no hay permiso para leerlo", true},
    {"Empty", Writes({}), kNotWave + "(archivo vacío)"},
    {"OneByte", Writes({'R'}), kNotWave + "(cabecera incompleta)"},
    {"TruncatedHeader", Writes(FirstBytes(Good(), 30)), kNotWave + "(el bloque de formato se sale del archivo)"},
    {"Garbage", Writes(Bytes(4096, 0x5A)), kNotWave + "(no empieza por RIFF/WAVE)"},
    {"RiffOfAnotherKind", Writes(Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}),
        kNotWave + "(no empieza por RIFF/WAVE)"},
    {"MsAdpcm", Writes(WithFormat(Format().Tag(2).Bits(4).BlockAlign(256))), kUnsupported + "(MS ADPCM)"},
    {"ImaAdpcm", Writes(WithFormat(Format().Tag(0x11).Bits(4).BlockAlign(256))), kUnsupported + "(IMA ADPCM)"},
    {"MuLaw", Writes(WithFormat(Format().Tag(7).Bits(8))), kUnsupported + "(mu-law)"},
    {"Gsm", Writes(WithFormat(Format().Tag(0x31).Bits(0).BlockAlign(65))), kUnsupported + "(GSM 6.10)"},
    {"UnknownFormat", Writes(WithFormat(Format().Tag(0x1234))), kUnsupported + "(formato 0x1234)"},
    {"ExtensibleImaAdpcm", Writes(WithFormat(Format().Bits(4).BlockAlign(256).Extensible(0x11))),
        kUnsupported + "(IMA ADPCM)"},
    {"ThreeChannels", Writes(WithFormat(Format().Channels(3))), kUnsupported + "(3 canales)"},
    {"NoChannels", Writes(WithFormat(Format().Channels(0))), kUnsupported + "(0 canales)"},
    {"RateTooLow", Writes(WithFormat(Format().Rate(999))), kUnsupported + "(frecuencia de 999 Hz)"},
    {"RateTooHigh", Writes(WithFormat(Format().Rate(384001))), kUnsupported + "(frecuencia de 384001 Hz)"},
    {"Pcm12", Writes(WithFormat(Format().Bits(12).BlockAlign(2))), kUnsupported + "(PCM de 12 bits)"},
    {"Float16", Writes(WithFormat(Format().Tag(3).Bits(16))), kUnsupported + "(coma flotante de 16 bits)"},
    {"BadBlockAlign", Writes(WithFormat(Format().Channels(2).BlockAlign(2))),
        kNotWave + "(tamaño de bloque incoherente)"},
    {"HugeFormatChunk", Writes(wave::Riff({Claiming("fmt ", 0xFFFFFFF0, Bytes(16, 1)), wave::Chunk("data", Tone())})),
        kNotWave + "(el bloque de formato se sale del archivo)"},
    {"ShortFormatChunk", Writes(wave::Riff({wave::Chunk("fmt ", Bytes(14, 1)), wave::Chunk("data", Tone())})),
        kNotWave + "(bloque de formato dañado)"},
    {"HugeChunkBeforeFormat",
        Writes(wave::Riff(
            {Claiming("LIST", 0xFFFFFFF0, Bytes(8, 0)), wave::FormatChunk(Format{}), wave::Chunk("data", Tone())})),
        kNotWave + "(falta el bloque de formato)"},
    {"DataBeforeFormat", Writes(wave::Riff({wave::Chunk("data", Tone()), wave::FormatChunk(Format{})})),
        kNotWave + "(los datos van antes del formato)"},
    {"NoFormatChunk", Writes(wave::Riff({wave::Chunk("LIST", Bytes(10, 0))})),
        kNotWave + "(falta el bloque de formato)"},
    {"FormatBeyondPrefix",
        Writes(wave::Riff(
            {wave::Chunk("JUNK", Bytes(70000, 0)), wave::FormatChunk(Format{}), wave::Chunk("data", Tone())})),
        kNotWave + "(no hay bloque de formato al principio del archivo)"},
    {"NoDataChunk", Writes(wave::Riff({wave::FormatChunk(Format{})})), kNotWave + "(contenido no válido)"},
    {"ListPastTheEndBeforeTheData",
        Writes(wave::Riff({wave::FormatChunk(Format{}), Claiming("LIST", 0x61746164, kEndlessList)})),
        kNotWave + "(un bloque se sale del archivo)"},
    {"ListPastTheEndAfterTheData",
        Writes(wave::Riff(
            {wave::FormatChunk(Format{}), wave::Chunk("data", Tone()), Claiming("LIST", 0x61746164, kEndlessList)})),
        kNotWave + "(un bloque se sale del archivo)"},
    {"TooManyChunks", Writes([] {
         std::vector<Bytes> chunks{wave::FormatChunk(Format{})};
         // An empty chunk is just its 8-byte header, so 300 of them add 2400 bytes: the file stays
         // small and is refused for the number of its chunks, not for their size.
         chunks.insert(chunks.end(), 300, wave::Chunk("JUNK", {}));
         chunks.push_back(wave::Chunk("data", Tone()));
         return wave::Riff(chunks);
     }()),
        kNotWave + "(demasiados bloques)"},
};

// Opens the file with a player of its own and hands back the text of the error, so that callers
// can compare the whole message.
std::string CueError(const std::string& fileName)
{
    TMediaPlayer media;
    media.FileName = fileName;
    // Only EMCIDeviceError is caught. An exception of another type leaves the function and fails
    // the test, so a refusal must also have the right type.
    try {
        media.Open();
    } catch (const EMCIDeviceError& error) {
        EXPECT_THROW(media.Play(), EMCIDeviceError) << "a failed open must leave nothing open";
        return error.what();
    }
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // string, so the failure is recorded and the function goes on to its return.
    ADD_FAILURE() << "Open did not throw";
    return {};
}

// The tests work in a scratch folder and name the files there bare, as the
// game does in its own folder.
class SoundFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old folder must be noted before the change, or TearDown would have nowhere to return
        // to. The good file is written after it, since its bare name is resolved in the current
        // folder.
        previous_ = fs::current_path();
        fs::current_path(dir_.Path());
        wave::Write("golpe.wav", Good());
    }
    // The working folder belongs to the whole process, so the next test would otherwise start in
    // this one's. This runs before dir_ is destroyed, and also undoes a further change made by the
    // test itself.
    void TearDown() override { fs::current_path(previous_); }

private:
    ScratchDir dir_;
    fs::path previous_;
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RefusedFile : public SoundFolder, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(RefusedFile, FailsWithItsReasonAndTheNextCueOpens)
{
    const RefusedCase& c = GetParam();
    // Root would open the file in spite of its permissions and the expected refusal would never
    // come. The check stands before anything is made.
    if (c.needsPermissionChecks && geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    // An ASSERT inside make, as in the Fifo case, ends only that lambda; this wrapper ends the
    // test too.
    ASSERT_NO_FATAL_FAILURE(c.make("sonido.wav"));

    // The whole text is compared. For Missing it is: No se puede abrir el sonido "sonido.wav": el
    // archivo no existe.
    EXPECT_EQ(CueError("sonido.wav"), "No se puede abrir el sonido \"sonido.wav\": " + c.reason);

    // A new player opens the good file from SetUp in the same process, straight after the refusal.
    TMediaPlayer media;
    media.FileName = "golpe.wav";
    EXPECT_NO_THROW(media.Open());
    EXPECT_NO_THROW(media.Play());
}

INSTANTIATE_TEST_SUITE_P(Hostile, RefusedFile, ::testing::ValuesIn(kRefusedCases),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundFolder, TheFileNameIsTakenAsGiven)
{
    // The good file is now one folder up. Its bare name must fail, which shows that no other
    // folder is searched, while the relative path must reach it.
    fs::create_directory("otra");
    fs::current_path("otra");
    EXPECT_EQ(CueError("golpe.wav"), "No se puede abrir el sonido \"golpe.wav\": el archivo no existe");
    TMediaPlayer media;
    media.FileName = "../golpe.wav";
    EXPECT_NO_THROW(media.Open());
}

// Samples of `frames` frames, every one at half of full scale, in the
// encoding the format names.
Bytes HalfScale(const Format& format, std::size_t frames)
{
    // An extensible header keeps the real encoding in its subformat, so that wins over the tag:
    // Extensible(3) with 32 bits gives Float32 samples.
    const std::uint16_t code = format.subformat.value_or(format.tag);
    // One sample of 0.5. In 8 bits, 0xC0 is 192, and (192 - 128) / 128 = 0.5. In 16 bits, one zero
    // byte and 0x40 make 0x4000, and 16384 / 32768 = 0.5; 24 and 32 bits only add zero bytes
    // below.
    Bytes one;
    if (code == 3 && format.bits == 32)
        one = wave::Float32({0.5f});
    else if (code == 3)
        one = wave::Float64({0.5});
    else if (format.bits == 8)
        one = {0xC0};  // unsigned, centred on 0x80
    else
        one = wave::Join({Bytes(format.bits / 8u - 1, 0), {0x40}});  // little-endian, top byte last
    // One sample for each channel of each frame, so 480 stereo frames make 960 samples. As all are
    // equal, the check does not depend on the order of the channels.
    std::vector<Bytes> all(frames * format.channels, one);
    return wave::Join(all);
}

constexpr std::size_t kFrames = 480;

Bytes HalfScaleWave(const Format& format)
{
    return wave::Wave(format, HalfScale(format, kFrames));
}

// The bytes are the whole file; the other fields are what WaveFile must report and how many frames
// it must deliver.
struct OpenedCase {
    const char* label;
    Bytes bytes;
    int channels;
    int sampleRate;
    std::size_t frames;
};

void PrintTo(const OpenedCase& c, std::ostream* out)
{
    *out << c.label;
}

// Must stay above kOpenedCases, whose entries read it while they are initialized.
const Format kMono16;

// The rates 1000 and 384000 are the last ones accepted; the refused table holds their neighbours
// 999 and 384001. A size of 0xFFFFFFFF in the data chunk or the RIFF header is taken as unknown
// and the samples present are read, whereas a LIST that runs past the end is refused.
const std::vector<OpenedCase> kOpenedCases = {
    {"Pcm8Mono", HalfScaleWave(Format().Bits(8)), 1, 48000, kFrames},
    {"Pcm16Mono", HalfScaleWave(kMono16), 1, 48000, kFrames},
    {"Pcm16Stereo", HalfScaleWave(Format().Channels(2)), 2, 48000, kFrames},
    {"Pcm24Stereo", HalfScaleWave(Format().Channels(2).Rate(44100).Bits(24)), 2, 44100, kFrames},
    {"Pcm32Mono", HalfScaleWave(Format().Bits(32)), 1, 48000, kFrames},
    {"Float32Mono", HalfScaleWave(Format().Tag(3).Bits(32)), 1, 48000, kFrames},
    {"Float32Stereo", HalfScaleWave(Format().Tag(3).Channels(2).Bits(32)), 2, 48000, kFrames},
    {"Float64Mono", HalfScaleWave(Format().Tag(3).Bits(64)), 1, 48000, kFrames},
    {"ExtensiblePcm16Stereo", HalfScaleWave(Format().Channels(2).Extensible(1)), 2, 48000, kFrames},
    {"ExtensibleFloat32Mono", HalfScaleWave(Format().Bits(32).Extensible(3)), 1, 48000, kFrames},
    {"LowestRate", HalfScaleWave(Format().Rate(1000)), 1, 1000, kFrames},
    {"HighestRate", HalfScaleWave(Format().Rate(384000)), 1, 384000, kFrames},
    {"OddChunkBeforeFormat",
        wave::Riff({wave::Chunk("LIST", Bytes(3, 'x')), wave::FormatChunk(kMono16),
            wave::Chunk("data", HalfScale(kMono16, kFrames))}),
        1, 48000, kFrames},
    {"JunkBeforeFormat",
        wave::Riff({wave::Chunk("JUNK", Bytes(4096, 0)), wave::FormatChunk(kMono16),
            wave::Chunk("data", HalfScale(kMono16, kFrames))}),
        1, 48000, kFrames},
    // The header is checked in the first 4 KB read; the samples run on past them.
    {"SamplesAcrossTheFirstRead",
        wave::Riff({wave::Chunk("JUNK", Bytes(4000, 0)), wave::FormatChunk(kMono16),
            wave::Chunk("data", HalfScale(kMono16, kFrames))}),
        1, 48000, kFrames},
    {"DataOfUnknownLength",
        wave::Riff({wave::FormatChunk(kMono16), Claiming("data", 0xFFFFFFFF, HalfScale(kMono16, kFrames))}), 1, 48000,
        kFrames},
    {"NoSamples", wave::Wave(kMono16, {}), 1, 48000, 0},
    {"RiffOfUnknownLength", WithRiffSize(HalfScaleWave(kMono16), 0xFFFFFFFF), 1, 48000, kFrames},
};

class OpenedFile : public SoundFolder, public ::testing::WithParamInterface<OpenedCase> { };

TEST_P(OpenedFile, OpensPlaysAndReadsAsWritten)
{
    const OpenedCase& c = GetParam();
    wave::Write("sonido.wav", c.bytes);

    TMediaPlayer media;
    media.FileName = "sonido.wav";
    EXPECT_NO_THROW(media.Open());
    EXPECT_NO_THROW(media.Play());

    // The player shows only that the file opens and plays, so the header and samples are checked
    // through the reader itself.
    WaveFile file("sonido.wav");
    EXPECT_EQ(file.Header().channels, c.channels);
    EXPECT_EQ(file.Header().sampleRate, c.sampleRate);
    // Room for one frame more than the longest case, in two channels: 481 * 2 = 962 floats. Read
    // counts frames, not floats, so a smaller buffer could be overrun by stereo files.
    std::vector<float> samples((kFrames + 1) * 2);
    // Asking for 481 frames and getting 480 shows that the reader stops at the end of the sound.
    // NoSamples gives 0, and the loop below then checks nothing.
    EXPECT_EQ(file.Read(samples.data(), kFrames + 1), c.frames);
    for (std::size_t i = 0; i < c.frames * static_cast<std::size_t>(c.channels); ++i)
        ASSERT_NEAR(samples[i], 0.5f, 1e-4f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Sound, OpenedFile, ::testing::ValuesIn(kOpenedCases),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundFolder, FloatSamplesOutOfRangeAreTamed)
{
    // NaN and both infinities become silence, finite values beyond full scale are clamped to 1 or
    // -1, and 0.25 and -1 pass unchanged. The comparison is exact, and a NaN left in place would
    // fail it, since NaN equals nothing.
    const std::vector<float> written = {NAN, INFINITY, -INFINITY, 2.0f, -3.0f, 0.25f, -1.0f};
    wave::Write("sonido.wav", wave::Wave(Format().Tag(3).Bits(32), wave::Float32(written)));

    WaveFile file("sonido.wav");
    std::vector<float> samples(written.size());
    ASSERT_EQ(file.Read(samples.data(), samples.size()), samples.size());
    EXPECT_EQ(samples, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 0.25f, -1.0f}));
}

TEST_F(SoundFolder, RewindReadsTheSoundAgain)
{
    WaveFile file("golpe.wav");
    std::vector<float> first(4800), again(4800);
    ASSERT_EQ(file.Read(first.data(), first.size()), first.size());
    // The first read took all 4800 frames, so this one must find the end. Without it, the later
    // read would not prove that Rewind went back to the start.
    EXPECT_EQ(file.Read(again.data(), again.size()), 0u);
    file.Rewind();
    ASSERT_EQ(file.Read(again.data(), again.size()), again.size());
    EXPECT_EQ(first, again);
}

}  // namespace

// The driver is set before any test can open a device, and the last argument of setenv makes it
// replace a value already in the environment.
int main(int argc, char** argv)
{
    // A device that plays nothing, so the good files really stream.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
