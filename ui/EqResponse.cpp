/*
 * Evaluates the EQ bands on the unit circle. The constructor has them designed once, and db adds
 * up their levels, since gains that multiply add in decibels.
 */
#include "ui/EqResponse.h"

#include "KickEngine.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>

namespace talmo::ui
{
namespace
{
constexpr double kSmallestDenominator = 1e-18;
constexpr double kSmallestMagnitude = 1e-9;
} // namespace

EqResponse::EqResponse(const float* gainsDb)
{
    KickEngine::designEq(bands.data(), gainsDb, kDesignRate);
}

double EqResponse::bandDb(const dsp::Biquad& band, double hz)
{
    // For 12 kHz, w is pi / 2, so z1 is -i and z2 is -1.
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / kDesignRate;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    const double num = std::norm(double(band.b0) + double(band.b1) * z1 + double(band.b2) * z2);
    const double den = std::norm(1.0 + double(band.a1) * z1 + double(band.a2) * z2);
    // The floors keep the division and logarithm finite; no band reads below -180 dB.
    const double magnitude = std::sqrt(num / std::max(den, kSmallestDenominator));
    return 20.0 * std::log10(std::max(magnitude, kSmallestMagnitude));
}

float EqResponse::db(double hz) const
{
    double sum = 0;
    for (const auto& band : bands)
        sum += bandDb(band, hz);
    return static_cast<float>(sum);
}

} // namespace talmo::ui
