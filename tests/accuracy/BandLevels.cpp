/*
 * Measures a signal's level per third-octave band and 10 ms frame. The band centres are chosen
 * first and both filter stages designed for them; every sample then runs through the first stage
 * into the second, whose squared output is summed over the frame and turned into decibels. Filter
 * state lives only within one call, so separate calls are independent.
 */
#include "BandLevels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace talmo::test
{

namespace
{
constexpr int kMaxBands = 32;
constexpr double kPi = 3.14159265358979323846;
constexpr double kFrameSeconds = 0.010;
constexpr double kFloorDb = -200.0;

// One section's bandwidth in octaves: the cascade of two is 3 dB down a sixth of an octave either side of the
// centre, where one section alone is 1.5 dB down.
double sectionBandwidthOctaves()
{
    // With edge = 0.2316, q comes to about 2.78 and the result to about 0.516 octaves, wider than
    // a third because two sections narrow each other.
    const double edge = std::pow(2.0, 1.0 / 6.0) - std::pow(2.0, -1.0 / 6.0);
    const double q = std::sqrt(std::sqrt(2.0) - 1.0) / edge;
    return 2.0 / std::log(2.0) * std::asinh(1.0 / (2.0 * q));
}

/** Transposed direct form II sections, one per band, run side by side over the bands. */
struct Sections
{
    std::array<double, kMaxBands> b0 {}, a1 {}, a2 {}, s1 {}, s2 {};

    void design(int band, double hz, double rate, double octaves)
    {
        const double w0 = 2.0 * kPi * hz / rate;
        // The w0 / sin(w0) factor offsets the bilinear transform's squeezing of bandwidth near
        // Nyquist; hz must stay between 0 and rate / 2, or sin(w0) is not positive.
        const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
        const double a0 = 1.0 + alpha;
        b0[band] = alpha / a0; // b1 = 0, b2 = -b0
        a1[band] = -2.0 * std::cos(w0) / a0;
        a2[band] = (1.0 - alpha) / a0;
    }
};
} // namespace

BandLevels BandLevels::of(const std::vector<float>& x, double rate)
{
    std::array<double, kMaxBands> centres {};
    int bands = 0;
    // k = -16 gives 24.8 Hz and k = 13 gives 20159 Hz, hence the 20500 limit; at 48 kHz the 19200
    // Hz limit ends the list at 16 kHz.
    for (int k = -16; k <= 13 && bands < kMaxBands; ++k)
    {
        const double hz = 1000.0 * std::pow(2.0, k / 3.0);
        if (hz <= std::min(20500.0, 0.4 * rate))
            centres[static_cast<size_t>(bands++)] = hz;
    }
    Sections first, second;
    const double octaves = sectionBandwidthOctaves();
    for (int b = 0; b < bands; ++b)
    {
        first.design(b, centres[static_cast<size_t>(b)], rate, octaves);
        second.design(b, centres[static_cast<size_t>(b)], rate, octaves);
    }

    const int frameLength = static_cast<int>(std::lround(kFrameSeconds * rate));
    BandLevels out;
    out.bands = bands;
    // A trailing partial frame is dropped: 1000 samples at 48 kHz make two frames of 480.
    out.frames = static_cast<int>(x.size()) / frameLength;
    out.db.resize(static_cast<size_t>(out.frames * bands));
    std::array<double, kMaxBands> energy {}, mid {};
    for (int f = 0; f < out.frames; ++f)
    {
        // Only the energy restarts; the filter states carry over, so frames join without a new
        // transient.
        energy.fill(0.0);
        for (int i = f * frameLength; i < (f + 1) * frameLength; ++i)
        {
            const double in = x[static_cast<size_t>(i)];
            // Unused bands have zero coefficients and stay silent, which allows a fixed loop
            // count.
            for (int b = 0; b < kMaxBands; ++b)
            {
                const double y = first.b0[b] * in + first.s1[b];
                // s1 must take the old s2 before the next line overwrites it.
                first.s1[b] = first.s2[b] - first.a1[b] * y;
                first.s2[b] = -first.b0[b] * in - first.a2[b] * y;
                mid[b] = y;
            }
            for (int b = 0; b < kMaxBands; ++b)
            {
                const double y = second.b0[b] * mid[b] + second.s1[b];
                second.s1[b] = second.s2[b] - second.a1[b] * y;
                second.s2[b] = -second.b0[b] * mid[b] - second.a2[b] * y;
                energy[b] += y * y;
            }
        }
        for (int b = 0; b < bands; ++b)
        {
            // A full-scale sine has mean square 0.5, so doubling makes it read 0 dB.
            const double meanSquare = 2.0 * energy[static_cast<size_t>(b)] / frameLength;
            out.db[static_cast<size_t>(f * bands + b)] =
                static_cast<float>(meanSquare > 0.0 ? std::max(10.0 * std::log10(meanSquare), kFloorDb) : kFloorDb);
        }
    }
    return out;
}

} // namespace talmo::test
