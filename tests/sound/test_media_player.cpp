// SPDX-License-Identifier: MIT
// The media player over a recording service: what it asks of the service,
// in which order, and what it holds after a failure.
#include "RecordingMediaService.h"
#include "TMediaPlayer.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

void Cue(TMediaPlayer& media, const std::string& fileName)
{
    media.FileName = fileName;
    media.DeviceType = dtAutoSelect;
    media.Open();
    media.Play();
}

std::string OpenError(TMediaPlayer& media)
{
    try {
        media.Open();
    } catch (const EMCIDeviceError& error) {
        return error.what();
    }
    ADD_FAILURE() << "Open did not throw for " << media.FileName;
    return {};
}

TEST(MediaPlayer, EachOpenClosesThePreviousSoundFirst)
{
    RecordingMediaService service;
    TMediaPlayer media;
    Cue(media, "golpe.wav");
    Cue(media, "50puntos.wav");
    Cue(media, "50puntos.wav");
    EXPECT_EQ(service.log,
        (Log{"open golpe.wav", "play golpe.wav", "close golpe.wav", "open 50puntos.wav", "play 50puntos.wav",
            "close 50puntos.wav", "open 50puntos.wav", "play 50puntos.wav"}));
}

TEST(MediaPlayer, DestructionClosesTheOpenSound)
{
    RecordingMediaService service;
    {
        TMediaPlayer media;
        Cue(media, "pierde.wav");
        media.Play();
    }
    EXPECT_EQ(service.log, (Log{"open pierde.wav", "play pierde.wav", "play pierde.wav", "close pierde.wav"}));
}

TEST(MediaPlayer, DestructionWithNothingOpenClosesNothing)
{
    RecordingMediaService service;
    {
        TMediaPlayer media;
    }
    EXPECT_TRUE(service.log.empty());
}

TEST(MediaPlayer, PlayWithoutAnOpenSoundThrows)
{
    RecordingMediaService service;
    TMediaPlayer media;
    try {
        media.Play();
        ADD_FAILURE() << "Play did not throw";
    } catch (const EMCIDeviceError& error) {
        EXPECT_STREQ(error.what(), "Ningún dispositivo de sonido abierto");
    }
    EXPECT_TRUE(service.log.empty());
}

TEST(MediaPlayer, AFailedOpenLeavesNothingHeld)
{
    RecordingMediaService service;
    service.failing.insert("pierde.wav");
    TMediaPlayer media;
    Cue(media, "golpe.wav");
    media.FileName = "pierde.wav";
    EXPECT_EQ(OpenError(media), "No se puede abrir el sonido \"pierde.wav\": el archivo no existe");
    EXPECT_THROW(media.Play(), EMCIDeviceError);
    Cue(media, "golpe.wav");
    EXPECT_EQ(service.log,
        (Log{"open golpe.wav", "play golpe.wav", "close golpe.wav", "open pierde.wav", "open golpe.wav",
            "play golpe.wav"}));
}

struct NameCase {
    const char* fileName;
    TMPDeviceTypes deviceType;
    bool opens;
};

// Under dtAutoSelect the extension picks the device type, and only ".wav"
// has one; dtWaveAudio opens any name as wave audio. Names pass unchanged.
const NameCase kNameCases[] = {
    {"golpe.wav", dtAutoSelect, true},
    {"GOLPE.WAV", dtAutoSelect, true},
    {"golpe.Wav", dtAutoSelect, true},
    {"./sonidos/golpe.wav", dtAutoSelect, true},
    {"golpe.mp3", dtAutoSelect, false},
    {"golpe", dtAutoSelect, false},
    {"golpe.wav.mp3", dtAutoSelect, false},
    {"golpe.wavx", dtAutoSelect, false},
    {"sonidos.wav/golpe", dtAutoSelect, false},
    {"", dtAutoSelect, false},
    {"golpe.mp3", dtWaveAudio, true},
    {"golpe", dtWaveAudio, true},
};

TEST(MediaPlayer, DeviceChoiceByExtension)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(std::string("\"") + c.fileName + "\", device type " + std::to_string(c.deviceType));
        RecordingMediaService service;
        TMediaPlayer media;
        Cue(media, "pierde.wav");
        media.FileName = c.fileName;
        media.DeviceType = c.deviceType;
        if (c.opens) {
            EXPECT_NO_THROW(media.Open());
            EXPECT_EQ(service.log.back(), std::string("open ") + c.fileName);
        } else {
            EXPECT_EQ(OpenError(media),
                std::string("No se puede abrir el sonido \"") + c.fileName
                    + "\": el juego solo reproduce archivos .wav");
            EXPECT_EQ(service.log.back(), "close pierde.wav");
            EXPECT_THROW(media.Play(), EMCIDeviceError);
        }
        EXPECT_EQ(service.log.size(), c.opens ? 4u : 3u);
    }
}

}  // namespace
