/*
 * Turns four band gains in decibels into biquad coefficients, computed in double precision and
 * rounded to float for the sections. The per-block setup designs left and right alike, then widens
 * the left's rounded values for the double-precision path, so both paths run identical
 * coefficients. Filter states are left alone, so gains can change between blocks without
 * restarting the filters.
 */
#include "stages/Equaliser.h"

#include <cmath>

namespace talmo::stages
{

namespace
{
constexpr double kTwoPi = 6.283185307179586476925;

void store(PreciseEq::Band& band, double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Divided through by a0 because the recursions have no a0 term.
    band.b0 = b0 / a0;
    band.b1 = b1 / a0;
    band.b2 = b2 / a0;
    band.a1 = a1 / a0;
    band.a2 = a2 / a0;
}
} // namespace

void Equaliser::design(dsp::Biquad* bands, const float* gainsDb, double sr)
{
    PreciseEq eq;
    design(eq, gainsDb, sr);
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& c = eq.bands[i];
        bands[i].b0 = static_cast<float>(c.b0);
        bands[i].b1 = static_cast<float>(c.b1);
        bands[i].b2 = static_cast<float>(c.b2);
        bands[i].a1 = static_cast<float>(c.a1);
        bands[i].a2 = static_cast<float>(c.a2);
    }
}

void Equaliser::forBlock(const Params& p, float sr, EqualiserState& s)
{
    // Read as an array from eqLow on: the four gains must stay adjacent floats in band order.
    const float* gains = &p.eqLow;
    design(s.eqL.data(), gains, sr);
    design(s.eqR.data(), gains, sr);
    for (size_t b = 0; b < 4; ++b)
    {
        const auto& c = s.eqL[b];
        s.eqPrecise.bands[b] = { c.b0, c.b1, c.b2, c.a1, c.a2 };
    }
}

void Equaliser::design(PreciseEq& eq, const float* gainsDb, double sr)
{
    for (size_t i = 0; i < 4; ++i)
    {
        // The square root of the linear gain: +12 dB gives a = 1.995, and a peak reaches a * a =
        // 3.98.
        const double a = std::pow(10.0, static_cast<double>(gainsDb[i]) / 40.0);
        const double w = kTwoPi * frequencies[i] / sr;
        const double cs = std::cos(w);
        const double sn = std::sin(w);
        auto& band = eq.bands[i];
        if (i == 1 || i == 2)
        {
            const double alpha = sn / (2.0 * peakQ);
            store(band, 1.0 + alpha * a, -2.0 * cs, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cs, 1.0 - alpha / a);
            continue;
        }
        const double alpha = sn / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / shelfSlope - 1.0) + 2.0);
        const double beta = 2.0 * std::sqrt(a) * alpha;
        // At 0 dB a is 1 and either shelf's numerator equals its denominator, which the identity
        // shortcut relies on.
        if (i == 0)
            store(band, a * ((a + 1) - (a - 1) * cs + beta), 2 * a * ((a - 1) - (a + 1) * cs),
                  a * ((a + 1) - (a - 1) * cs - beta), (a + 1) + (a - 1) * cs + beta, -2 * ((a - 1) + (a + 1) * cs),
                  (a + 1) + (a - 1) * cs - beta);
        else
            store(band, a * ((a + 1) + (a - 1) * cs + beta), -2 * a * ((a - 1) + (a + 1) * cs),
                  a * ((a + 1) + (a - 1) * cs - beta), (a + 1) - (a - 1) * cs + beta, 2 * ((a - 1) - (a + 1) * cs),
                  (a + 1) - (a - 1) * cs - beta);
    }
}

} // namespace talmo::stages
