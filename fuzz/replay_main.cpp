// SPDX-License-Identifier: MIT
// Runs the sound-file check without libFuzzer, so that every build can: over
// the seed files, over the files and folders named (the inputs that once
// broke a rule), then over damaged copies of the seeds.
//   wave_fuzz_replay [--mutations N] [--seed S] [--save DIR] [--verbose] [PATH...]
//   wave_fuzz_replay --write-seeds DIR     (the seeds as files, for libFuzzer)
// --save writes each input that breaks a rule into DIR; --verbose names every
// input before its check, so that after a crash the last name is the culprit.
#include "WaveFileCheck.h"
#include "WaveMutator.h"
#include "WaveSeeds.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using fuzz::Bytes;

struct Options {
    std::size_t mutations = 0;
    std::uint64_t seed = 1;
    fs::path save;
    fs::path seedsTo;
    bool verbose = false;
    std::vector<fs::path> paths;
};

struct Tally {
    std::size_t checked = 0;
    std::size_t opened = 0;
    std::size_t broken = 0;
};

[[noreturn]] void Usage()
{
    std::fprintf(stderr,
        "usage: wave_fuzz_replay [--mutations N] [--seed S] [--save DIR] [--verbose] [PATH...]\n"
        "       wave_fuzz_replay --write-seeds DIR\n");
    std::exit(2);
}

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--mutations" && hasValue)
            options.mutations = std::stoul(argv[++i]);
        else if (arg == "--seed" && hasValue)
            options.seed = std::stoull(argv[++i]);
        else if (arg == "--save" && hasValue)
            options.save = argv[++i];
        else if (arg == "--write-seeds" && hasValue)
            options.seedsTo = argv[++i];
        else if (arg == "--verbose")
            options.verbose = true;
        else if (arg.starts_with("--"))
            Usage();
        else
            options.paths.emplace_back(arg);
    }
    return options;
}

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Save(const fs::path& folder, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Check(const Options& options, Tally& tally, const std::string& name, const Bytes& bytes)
{
    if (options.verbose)
        std::fprintf(stderr, "checking %s\n", name.c_str());
    const fuzz::Verdict verdict = fuzz::CheckWaveFile(bytes);
    ++tally.checked;
    tally.opened += verdict.opened ? 1 : 0;
    if (!verdict.broken)
        return;
    ++tally.broken;
    std::fprintf(stderr, "BROKEN %s: %s\n", name.c_str(), verdict.broken->c_str());
    if (!options.save.empty())
        Save(options.save, name + ".wav", bytes);
}

void CheckPath(const Options& options, Tally& tally, const fs::path& path)
{
    if (!fs::is_directory(path)) {
        Check(options, tally, path.string(), ReadAll(path));
        return;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
        if (entry.is_regular_file())
            Check(options, tally, entry.path().string(), ReadAll(entry.path()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    Tally tally;
    const std::vector<fuzz::Seed> seeds = fuzz::WaveSeeds();
    if (!options.seedsTo.empty()) {
        for (const fuzz::Seed& seed : seeds)
            Save(options.seedsTo, seed.name + ".wav", seed.bytes);
        return 0;
    }
    for (const fuzz::Seed& seed : seeds)
        Check(options, tally, seed.name, seed.bytes);
    for (const fs::path& path : options.paths)
        CheckPath(options, tally, path);

    fuzz::WaveMutator mutator(options.seed);
    for (std::size_t i = 0; i < options.mutations; ++i) {
        const fuzz::Seed& seed = seeds[mutator.Below(seeds.size())];
        const std::string name = "seed" + std::to_string(options.seed) + "-" + std::to_string(i) + "-" + seed.name;
        Check(options, tally, name, mutator.Mutate(seed.bytes));
    }

    std::printf("%zu files checked: %zu opened, %zu refused, %zu broke a rule\n", tally.checked, tally.opened,
        tally.checked - tally.opened, tally.broken);
    // Damage that never opens, or never is refused, tests half the code.
    const bool bothWays = tally.opened > 0 && tally.opened < tally.checked;
    if (!bothWays)
        std::printf("the inputs did not reach both the refusal and the decoding\n");
    return tally.broken == 0 && bothWays ? 0 : 1;
}
