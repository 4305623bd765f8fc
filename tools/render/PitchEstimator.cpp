/*
 * Measures pitch in two stages that share one stored signal. The constructor transforms the whole
 * recording once and keeps the complex result; fundamental() reads it without changing it, so one
 * object can serve many windows. A coarse spectrum of the window picks a bin, then a search on
 * directly computed power refines the frequency between that bin's neighbours.
 */
#include "PitchEstimator.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace talmo::cli
{

namespace
{
constexpr double kTwoPi = 6.283185307179586476925;
constexpr int kZeroPadding = 8;
constexpr int kMinFftOrder = 15;
constexpr int kGoldenSteps = 60;
constexpr long long kMinWindowSamples = 4;

int orderFor(long long samples)
{
    // Finds the smallest order, at least 1, whose power of two holds the samples: 5 gives 3 (8
    // points), 38400 gives 16 (65536 points).
    int order = 1;
    while ((1LL << order) < samples)
        ++order;
    return order;
}

/** |Y(f)|^2 of the windowed samples at any frequency. */
double power(const std::vector<std::complex<double>>& y, double hz, double rate)
{
    // Turning a rotor by one fixed step per sample avoids a sine and cosine call for each. One
    // call still costs a pass over the whole window.
    const std::complex<double> step = std::polar(1.0, -kTwoPi * hz / rate);
    std::complex<double> rotor(1.0, 0.0), sum(0.0, 0.0);
    for (const auto& v : y)
    {
        sum += v * rotor;
        rotor *= step;
    }
    return std::norm(sum);
}

/** The frequency of largest power in [lo, hi], where the power has a single peak. */
double goldenPeak(const std::vector<std::complex<double>>& y, double lo, double hi, double rate)
{
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = lo, b = hi;
    double c = b - g * (b - a), d = a + g * (b - a);
    double pc = power(y, c, rate), pd = power(y, d, rate);
    for (int i = 0; i < kGoldenSteps; ++i)
    {
        // The larger inner point shows which end piece cannot hold the peak. The golden ratio puts
        // the surviving inner point where the next round needs it, so a round computes one new
        // power, not two. Sixty rounds shrink the bracket to about 3e-13 of its width.
        if (pc > pd)
        {
            b = d;
            d = c;
            pd = pc;
            c = b - g * (b - a);
            pc = power(y, c, rate);
        }
        else
        {
            a = c;
            c = d;
            pc = pd;
            d = a + g * (b - a);
            pd = power(y, d, rate);
        }
    }
    return 0.5 * (a + b);
}
} // namespace

PitchEstimator::PitchEstimator(const std::vector<float>& mono, int sampleRate) : rate(sampleRate)
{
    // Twice the length, so that the transform's wrap-around does not fold the end onto the start.
    const int order = orderFor(2 * static_cast<long long>(std::max<size_t>(mono.size(), 1)));
    const size_t size = size_t { 1 } << order;
    std::vector<juce::dsp::Complex<float>> in(size), out(size);
    std::copy(mono.begin(), mono.end(), in.begin());

    const juce::dsp::FFT fft(order);
    fft.perform(in.data(), out.data(), false);
    // Doubling the positive bins makes up for the negative ones cleared below. Bin 0 and bin size
    // / 2 have no mirror partner, so they keep their value.
    for (size_t k = 1; k < size / 2; ++k)
        out[k] *= 2.0f;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(size / 2 + 1), out.end(), juce::dsp::Complex<float> {});
    fft.perform(out.data(), in.data(), true);

    analytic.resize(mono.size());
    for (size_t i = 0; i < mono.size(); ++i)
        analytic[i] = { static_cast<double>(mono[i]), static_cast<double>(in[i].imag()) };
}

std::optional<double> PitchEstimator::fundamental(double startSeconds, double lengthSeconds) const
{
    const auto total = static_cast<long long>(analytic.size());
    // A negative start moves to 0, and the end is cut at the signal's end. A start beyond the
    // signal makes n zero or negative, which the length test catches; that test also keeps n - 1
    // above zero for the window formula.
    const long long start = std::max(0LL, std::llround(startSeconds * rate));
    const long long end = std::min(total, start + std::llround(lengthSeconds * rate));
    const long long n = end - start;
    if (n < kMinWindowSamples)
        return std::nullopt;

    std::vector<std::complex<double>> y(static_cast<size_t>(n));
    double peak = 0;
    for (long long i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(n - 1));
        const auto& x = analytic[static_cast<size_t>(start + i)];
        peak = std::max(peak, std::fabs(x.real()));
        y[static_cast<size_t>(i)] = x * w;
    }
    // The peak is taken before the Hann weighting, so a short click near the window's edge still
    // counts as sound. At -80 dBFS the threshold is 0.0001.
    if (peak < std::pow(10.0, kSilenceDbfs / 20.0))
        return std::nullopt;

    const int order = std::max(kMinFftOrder, orderFor(n * kZeroPadding));
    const int size = 1 << order;
    std::vector<juce::dsp::Complex<float>> in(static_cast<size_t>(size)), out(static_cast<size_t>(size));
    for (size_t i = 0; i < y.size(); ++i)
        in[i] = { static_cast<float>(y[i].real()), static_cast<float>(y[i].imag()) };
    juce::dsp::FFT(order).perform(in.data(), out.data(), false);

    const double binHz = static_cast<double>(rate) / size;
    // For 100 ms at 48000 Hz, 4800 samples are padded to 65536 points: bins lie about 0.73 Hz
    // apart and the scan covers 28 to 2730. The outer limits leave a neighbour on both sides for
    // the peak test.
    const int lo = std::max(1, static_cast<int>(std::ceil(kMinHz / binHz)));
    const int hi = std::min(size / 2 - 2, static_cast<int>(std::floor(kMaxHz / binHz)));
    if (lo >= hi)
        return std::nullopt;
    const auto at = [&](int k) { return std::abs(out[static_cast<size_t>(k)]); };

    float largest = 0;
    for (int k = lo; k <= hi; ++k)
        largest = std::max(largest, at(k));
    // Scanning upwards makes the lowest strong peak win over a louder harmonic: with 0.3 at 50 Hz
    // and 1.0 at 100 Hz, 50 Hz is chosen because 0.3 reaches 0.2 of the largest.
    for (int k = lo; k <= hi; ++k)
    {
        const bool localPeak = at(k) >= at(k - 1) && at(k) >= at(k + 1) && at(k) > 0.0f;
        if (localPeak && at(k) >= kStrongPeakRatio * largest)
            return goldenPeak(y, (k - 1) * binHz, (k + 1) * binHz, rate);
    }
    return std::nullopt;
}

} // namespace talmo::cli
