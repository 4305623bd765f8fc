#include "TruePeak.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace talmo::cli
{

namespace
{
constexpr double kPassbandEnd = 0.96; // of the input's Nyquist frequency
constexpr size_t kPaddingSamples = 1024; // beyond the filter's reach either side

double channelPeak(const std::vector<float>& samples, int sampleRate)
{
    std::vector<double> in(samples.size() + 2 * kPaddingSamples, 0.0);
    std::copy(samples.begin(), samples.end(), in.begin() + static_cast<long>(kPaddingSamples));
    std::vector<double> out(in.size() * TruePeak::kOversampling);

    auto quality = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
    quality.passband_end = kPassbandEnd;
    quality.stopband_begin = 1.0;
    const auto io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const auto runtime = soxr_runtime_spec(1);
    size_t done = 0;
    const double rate = sampleRate;
    if (const auto error = soxr_oneshot(rate, rate * TruePeak::kOversampling, 1, in.data(), in.size(), nullptr,
                                        out.data(), out.size(), &done, &io, &quality, &runtime))
        throw std::runtime_error(std::string("true peak: ") + error);

    double peak = 0;
    for (size_t i = 1; i + 1 < done; ++i)
    {
        const double a = std::fabs(out[i - 1]), b = std::fabs(out[i]), c = std::fabs(out[i + 1]);
        if (b < peak || b < a || b < c)
            continue;
        // The vertex of the parabola through the three points; never below the middle one.
        const double curve = a - 2 * b + c;
        const double vertex = curve < 0 ? b - (a - c) * (a - c) / (8 * curve) : b;
        peak = std::max(peak, vertex);
    }
    for (const double x : { done > 0 ? std::fabs(out.front()) : 0.0, done > 0 ? std::fabs(out[done - 1]) : 0.0 })
        peak = std::max(peak, x);
    return peak;
}
} // namespace

double TruePeak::of(const std::vector<std::vector<float>>& channels, int sampleRate)
{
    double peak = 0;
    for (const auto& c : channels)
    {
        peak = std::max(peak, channelPeak(c, sampleRate));
        for (const float x : c)
            peak = std::max(peak, static_cast<double>(std::fabs(x))); // never below a sample
    }
    return peak;
}

std::optional<double> normalizeTruePeak(std::vector<std::vector<float>>& channels, int sampleRate, double targetDbtp)
{
    const double peak = TruePeak::of(channels, sampleRate);
    if (!(peak > 0.0))
        return std::nullopt;
    const double gainDb = targetDbtp - 20.0 * std::log10(peak);
    const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    for (auto& c : channels)
        for (auto& x : c)
            x *= gain;
    return gainDb;
}

} // namespace talmo::cli
