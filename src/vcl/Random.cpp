// SPDX-License-Identifier: MIT
#include "Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937& Generator()
{
    // Starts from the fixed default seed, so draws repeat between runs until Randomize.
    static std::mt19937 generator;
    return generator;
}
}  // namespace

void Randomize()
{
    Generator().seed(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int Random(int Range)
{
    if (Range < 1)
        return 0;
    // Both bounds are inclusive: Range 6 gives 0 to 5.
    return std::uniform_int_distribution<int>(0, Range - 1)(Generator());
}
