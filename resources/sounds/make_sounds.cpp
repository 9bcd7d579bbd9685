// SPDX-License-Identifier: MIT
// Makes the game's three sounds: 16-bit mono PCM WAV files at 22050 Hz,
// synthesised here so that they are entirely our own.
//   make_sounds [folder]    writes golpe.wav, 50puntos.wav and pierde.wav
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;  // within [-1, 1]

std::size_t Frames(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

// Softens the first and last few milliseconds so that no sound starts or
// ends with a click.
void Fade(Samples& sound, double seconds)
{
    const std::size_t n = std::min(Frames(seconds), sound.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const double gain = static_cast<double>(i) / static_cast<double>(n);
        sound[i] *= gain;
        sound[sound.size() - 1 - i] *= gain;
    }
}

// A knock on wood: a low thump whose pitch drops fast, and a short burst of
// noise for the strike.
Samples Knock()
{
    Samples sound(Frames(0.1));
    std::uint32_t noise = 12345;
    double phase = 0;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * (90 + 160 * std::exp(-t / 0.015)) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double hiss = static_cast<double>(noise >> 8) / (1u << 24) * 2 - 1;
        sound[i] = 0.8 * std::sin(phase) * std::exp(-t / 0.025) + 0.35 * hiss * std::exp(-t / 0.003);
    }
    Fade(sound, 0.002);
    return sound;
}

// A brassy note: a few harmonics, a quick attack and a gentle decay.
void AddNote(Samples& sound, double start, double seconds, double frequency)
{
    const std::size_t first = Frames(start);
    const std::size_t count = Frames(seconds);
    for (std::size_t i = 0; i < count && first + i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = 2 * kPi * frequency * t;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (seconds - t) / 0.02);
        const double tone = 0.55 * std::sin(x) + 0.25 * std::sin(2 * x) + 0.12 * std::sin(3 * x);
        sound[first + i] += tone * attack * release * (0.7 + 0.3 * std::exp(-t / 0.05));
    }
}

// Four rising notes of a major chord, the last one held.
Samples Fanfare()
{
    Samples sound(Frames(0.6));
    const double notes[] = {523.25, 659.26, 783.99, 1046.50};
    for (int n = 0; n < 3; ++n)
        AddNote(sound, 0.12 * n, 0.12, notes[n]);
    AddNote(sound, 0.36, 0.24, notes[3]);
    Fade(sound, 0.003);
    return sound;
}

// A tone that slides down two octaves with a slight wobble, fading away.
Samples Fall()
{
    Samples sound(Frames(0.6));
    const double seconds = 0.6;
    double phase = 0;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double frequency = 520 * std::pow(0.25, t / seconds) * (1 + 0.03 * std::sin(2 * kPi * 6 * t));
        phase += 2 * kPi * frequency / kRate;
        const double envelope = std::min(1.0, t / 0.01) * (1 - t / seconds);
        sound[i] = 0.75 * envelope * (std::sin(phase) + 0.3 * std::sin(3 * phase)) / 1.3;
    }
    Fade(sound, 0.003);
    return sound;
}

void PutLe(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool WriteWave(const std::string& path, const Samples& sound)
{
    const auto dataBytes = static_cast<std::uint32_t>(sound.size() * 2);
    std::string bytes = "RIFF";
    PutLe(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);  // PCM
    PutLe(bytes, 1, 2);  // mono
    PutLe(bytes, kRate, 4);
    PutLe(bytes, kRate * 2, 4);  // bytes per second
    PutLe(bytes, 2, 2);          // bytes per frame
    PutLe(bytes, 16, 2);         // bits per sample
    bytes += "data";
    PutLe(bytes, dataBytes, 4);
    for (double s : sound) {
        const long sample = std::lround(std::clamp(s, -1.0, 1.0) * 32767);
        PutLe(bytes, static_cast<std::uint32_t>(sample), 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    const struct {
        const char* name;
        Samples sound;
    } sounds[] = {{"golpe.wav", Knock()}, {"50puntos.wav", Fanfare()}, {"pierde.wav", Fall()}};
    for (const auto& s : sounds) {
        const std::string path = folder + "/" + s.name;
        if (!WriteWave(path, s.sound)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
