#pragma once

// The summed magnitude response, in dB, of the engine's four EQ bands as designed at 48 kHz.

#include "dsp/Biquad.h"

#include <array>

namespace talmo::ui
{

class EqResponse
{
public:
    static constexpr double kDesignRate = 48000.0; // whatever the host's rate

    /** Designs the bands for four gains in dB, in band order (low, low-mid, high-mid, high). */
    explicit EqResponse(const float* gainsDb);

    /** Sum of the four bands' levels at a frequency, in dB. */
    float db(double hz) const;

    /** One band's level at a frequency, in dB. */
    static double bandDb(const dsp::Biquad& band, double hz);

private:
    std::array<dsp::Biquad, 4> bands {};
};

} // namespace talmo::ui
