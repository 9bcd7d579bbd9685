// SPDX-License-Identifier: MIT
// The command line of a soak: how many random steps, from which seed, and
// whether to name each step as it runs. The same seed makes the same run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

struct SoakOptions {
    std::uint64_t seed = 1;
    std::size_t steps = 1000;
    bool trace = false;
    std::string program;

    static SoakOptions Parse(int argc, char** argv);
    // The command that repeats a run up to `step`, tracing it.
    std::string Repeat(std::size_t step) const;
};

// A rule that a step broke; the soak stops there.
class SoakBroken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `step` for every step of the soak; at a broken rule, says where and
// how to repeat the run. Returns the exit code.
template <class Step> int RunSoak(const SoakOptions& options, Step&& step)
{
    for (std::size_t i = 0; i < options.steps; ++i) {
        try {
            step(i);
        } catch (const SoakBroken& broken) {
            std::fprintf(stderr, "BROKEN at step %zu of seed %llu: %s\nrepeat with: %s\n", i,
                static_cast<unsigned long long>(options.seed), broken.what(), options.Repeat(i).c_str());
            return 1;
        }
    }
    std::printf(
        "%zu steps of seed %llu: no rule broken\n", options.steps, static_cast<unsigned long long>(options.seed));
    return 0;
}
