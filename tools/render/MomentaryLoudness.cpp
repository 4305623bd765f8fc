#include "MomentaryLoudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talmo::cli
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kWindowSeconds = 0.4;
constexpr double kLoudnessOffset = -0.691;

/** The K-weighting pre-filter of BS.1770 for any rate: the high shelf and the high-pass, designed from the
    analogue prototypes whose bilinear transforms at 48 kHz are the coefficients the recommendation lists. */
struct KWeighting
{
    struct Biquad
    {
        double b0, b1, b2, a1, a2;
        double s1 = 0, s2 = 0; // transposed direct form II

        double process(double x)
        {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };
    Biquad shelf {}, highPass {};

    explicit KWeighting(int sampleRate)
    {
        const double rate = sampleRate;
        double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
        double k = std::tan(kPi * f0 / rate);
        const double vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
        double a0 = 1.0 + k / q + k * k;
        shelf = { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };

        f0 = 38.13547087602444;
        q = 0.5003270373238773;
        k = std::tan(kPi * f0 / rate);
        a0 = 1.0 + k / q + k * k;
        highPass = { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }

    /** The squares of the filtered channel, appended with `extra` zeros of input after it. */
    std::vector<double> squares(const std::vector<float>& x, size_t extra) const
    {
        auto first = shelf, second = highPass; // fresh state for each channel
        std::vector<double> out(x.size() + extra);
        for (size_t n = 0; n < out.size(); ++n)
        {
            const double y = second.process(first.process(n < x.size() ? x[n] : 0.0));
            out[n] = y * y;
        }
        return out;
    }
};
} // namespace

double maxMomentaryLoudness(const std::vector<std::vector<float>>& channels, int sampleRate)
{
    const auto window = static_cast<size_t>(std::lround(kWindowSeconds * sampleRate));
    const KWeighting filter(sampleRate);
    std::vector<double> energy;
    for (const auto& c : channels)
    {
        const auto sq = filter.squares(c, window);
        if (energy.empty())
            energy = sq;
        else
            for (size_t i = 0; i < sq.size(); ++i)
                energy[i] += sq[i];
    }

    // The window's sum as it slides in from silence, over the signal and out into silence again.
    double sum = 0, loudest = 0;
    for (size_t n = 0; n < energy.size(); ++n)
    {
        sum += energy[n];
        if (n >= window)
            sum -= energy[n - window];
        loudest = std::max(loudest, sum);
    }
    const double meanSquare = loudest / static_cast<double>(window);
    return meanSquare > 0 ? kLoudnessOffset + 10.0 * std::log10(meanSquare)
                          : -std::numeric_limits<double>::infinity();
}

} // namespace talmo::cli
