// SPDX-License-Identifier: MIT
// Medians, ranges and percentiles of a benchmark's samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The q-th quantile (0 < q <= 1) by the nearest-rank method.
inline double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

struct Spread {
    double median = NAN;
    double low = NAN;
    double high = NAN;
};

inline Spread SpreadOf(const std::vector<double>& values)
{
    if (values.empty())
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {Quantile(values, 0.5), *low, *high};
}

// "12.3 [11.0-14.1]", with the given number of decimals.
inline std::string Format(const Spread& s, int decimals)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f]", decimals, s.median, decimals, s.low, decimals, s.high);
    return text;
}

// Each round's value divided by the same round's reference.
inline std::vector<double> Ratios(const std::vector<double>& values, const std::vector<double>& reference)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < values.size() && i < reference.size(); ++i) {
        if (reference[i] > 0)
            ratios.push_back(values[i] / reference[i]);
    }
    return ratios;
}

inline const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

}  // namespace bench
