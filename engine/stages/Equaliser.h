#pragma once

#include "dsp/Biquad.h"

#include <array>

namespace talmo::stages
{

/** Fixed-frequency four-band equaliser: low shelf 80 Hz, peaks at 320 Hz and 2.8 kHz, high shelf 9 kHz. */
struct Equaliser
{
    static constexpr double frequencies[4] = { 80.0, 320.0, 2800.0, 9000.0 };
    static constexpr double peakQ = 0.9;
    static constexpr double shelfSlope = 0.9;

    /** Overwrites the coefficients of four bands for four gains in dB (band order); keeps their states. */
    static void design(dsp::Biquad* bands, const float* gainsDb, double sampleRate);

    static float tick(float x, std::array<dsp::Biquad, 4>& bands)
    {
        for (auto& b : bands)
            x = b.process(x);
        return x;
    }
};

} // namespace talmo::stages
