// SPDX-License-Identifier: MIT
#include "SoakOptions.h"

#include <cstdlib>

// Reads the options left to right over the defaults, and an unknown word or a missing value ends
// the program with code 2.
SoakOptions SoakOptions::Parse(int argc, char** argv)
{
    SoakOptions options;
    options.program = argv[0];
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            // Stepping i here keeps the value from being read as an option; stoull throws if it is
            // no number.
            options.seed = std::stoull(argv[++i]);
        } else if (arg == "--steps" && hasValue) {
            options.steps = std::stoul(argv[++i]);
        } else if (arg == "--trace") {
            options.trace = true;
        } else {
            std::fprintf(stderr, "usage: %s [--seed S] [--steps N] [--trace]\n", argv[0]);
            std::exit(2);
        }
    }
    return options;
}

std::string SoakOptions::Repeat(std::size_t step) const
{
    // Steps count from 0, so repeating a break at step 0 takes a run of 1.
    return program + " --seed " + std::to_string(seed) + " --steps " + std::to_string(step + 1) + " --trace";
}
