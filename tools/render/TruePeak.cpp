/*
 * Estimates the peak of the waveform between the samples and scales audio to a wanted peak. Each
 * channel is padded with silence, oversampled with soxr in blocks, and scanned value by value; the
 * highest result over the channels counts. normalizeTruePeak measures first, then applies one gain
 * to all channels in place.
 */
#include "TruePeak.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace talmo::cli
{

namespace
{
constexpr double kPassbandEnd = 0.96;    // of the input's Nyquist frequency
constexpr size_t kPaddingSamples = 1024; // beyond the filter's reach either side
constexpr size_t kBlockSamples = 8192;   // input per call, so memory stays small for long renders

/** The highest magnitude of a stream of oversampled values, each local maximum refined on the parabola
    through it and its neighbours. */
class PeakScanner
{
public:
    void push(double x)
    {
        const double c = std::fabs(x);
        // b is the middle of three values and is judged once its right neighbour c arrives; count
        // makes sure that a and b are real values.
        if (count >= 2 && b >= a && b >= c && b > peak)
        {
            const double curve = a - 2 * b + c;
            // The top of the parabola: 0.9, 1.0, 0.8 give a curve of -0.3 and a peak of about
            // 1.0042. A flat run has curve 0 and would divide by zero, so b is taken as it is.
            peak = std::max(peak, curve < 0 ? b - (a - c) * (a - c) / (8 * curve) : b);
        }
        peak = std::max(peak, c);
        a = b;
        b = c;
        ++count;
    }
    double value() const { return peak; }

private:
    double a = 0, b = 0, peak = 0;
    size_t count = 0;
};

struct SoxrDeleter
{
    void operator()(soxr* s) const { soxr_delete(s); }
};

double channelPeak(const std::vector<float>& samples, int sampleRate)
{
    auto quality = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
    quality.passband_end = kPassbandEnd;
    quality.stopband_begin = 1.0;
    const auto io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const auto runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    const double rate = sampleRate;
    const std::unique_ptr<soxr, SoxrDeleter> resampler(
        soxr_create(rate, rate * TruePeak::kOversampling, 1, &error, &io, &quality, &runtime));
    if (error != nullptr)
        throw std::runtime_error(std::string("true peak: ") + error);

    // Silence on both sides lets the filter's response to the first and last samples be scanned
    // too.
    const size_t total = samples.size() + 2 * kPaddingSamples;
    std::vector<double> in(kBlockSamples), out(kBlockSamples * TruePeak::kOversampling + 64);
    PeakScanner scanner;
    const auto scan = [&](size_t produced) {
        for (size_t i = 0; i < produced; ++i)
            scanner.push(out[i]);
    };
    for (size_t at = 0; at < total;)
    {
        const size_t n = std::min(kBlockSamples, total - at);
        for (size_t i = 0; i < n; ++i)
        {
            const size_t k = at + i;
            in[i] = k >= kPaddingSamples && k < kPaddingSamples + samples.size() ? samples[k - kPaddingSamples] : 0.0;
        }
        // soxr may take only part of the input in one call, so the rest is offered again until the
        // block is used up.
        for (size_t fed = 0; fed < n;)
        {
            size_t used = 0, produced = 0;
            soxr_process(resampler.get(), in.data() + fed, n - fed, &used, out.data(), out.size(), &produced);
            scan(produced);
            fed += used;
        }
        at += n;
    }
    // A null input tells soxr that the input has ended; it is then called until nothing more comes
    // out. The starting value 1 only lets the loop begin.
    for (size_t produced = 1; produced > 0;) // what the filter still holds
    {
        soxr_process(resampler.get(), nullptr, 0, nullptr, out.data(), out.size(), &produced);
        scan(produced);
    }
    return scanner.value();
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
    // Silence has no level that a gain could move, so the channels stay unchanged and no gain is
    // returned.
    if (!(peak > 0.0))
        return std::nullopt;
    // A peak of 0.5 is -6.02 dB; for a target of -1 the gain is 5.02 dB, a factor of about 1.78.
    // Sharing it between channels keeps their balance.
    const double gainDb = targetDbtp - 20.0 * std::log10(peak);
    const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    for (auto& c : channels)
        for (auto& x : c)
            x *= gain;
    return gainDb;
}

} // namespace talmo::cli
