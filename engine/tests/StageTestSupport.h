#pragma once

#include "KickEngine.h"

#include <cmath>
#include <random>
#include <vector>

namespace talmo::test
{

/** An engine prepared at a rate: its stage states serve as realistically sized ones. */
inline KickEngine preparedEngine(double rate = 48000.0)
{
    KickEngine e;
    e.prepare(rate, 512);
    return e;
}

/** Uniform noise in [-amplitude, amplitude] from a fixed seed. */
inline std::vector<float> noise(size_t n, float amplitude, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-amplitude, amplitude);
    std::vector<float> x(n);
    for (auto& v : x)
        v = u(rng);
    return x;
}

inline std::vector<float> sine(size_t n, double hz, double rate, float amplitude)
{
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(i) / rate));
    return x;
}

inline float peakOf(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    float m = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        m = std::max(m, std::fabs(x[i]));
    return m;
}

inline double rmsOf(const std::vector<float>& x, size_t from, size_t to)
{
    double s = 0;
    for (size_t i = from; i < to; ++i)
        s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(to - from));
}

} // namespace talmo::test
