/*
 * Renders a preset to stereo audio offline and reduces the result to figures that can be compared.
 * renderPreset() drives a KickEngine with a single hit and returns the samples, which measure()
 * turns into levels, lengths and spectral figures. relativeDifference() compares two such renders,
 * and outputLimit() works from the preset's values alone.
 */
#include "PresetRender.h"

#include "KickEngine.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace talmo::render
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Both ratios are relative to the render's own peak, so the lengths don't depend on its level.
constexpr double kTailRatio = 1e-3; // -60 dB
constexpr double kBodyRatio = 0.1;  // -20 dB
constexpr double kLowSplitHz = 150;
constexpr double kCentroidLowHz = 20;
constexpr double kCentroidHighHz = 20000;
constexpr double kRmsSeconds = 0.3;
// The span between 0.3 and 0.5 s belongs to neither the head nor the tail window.
constexpr double kTailStartSeconds = 0.5;
constexpr double kTailEndSeconds = 2.0;

// A missing ID reads as 0, not as the parameter's table default.
float valueOf(const PresetData& p, const char* id)
{
    const auto it = p.values.find(id);
    return it != p.values.end() ? it->second : 0.0f;
}

// The floor joins the curve without a step, since 1e-10 is exactly -200 dB; it also keeps zero
// away from the logarithm.
float toDb(double x) { return x > 1e-10 ? static_cast<float>(20.0 * std::log10(x)) : -200.0f; }

// In-place radix-2 transform without scaling. The size must be a power of two, which measure()
// ensures by padding.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // j follows i with its bits reversed. For n = 8, i = 1, 2, 3 gives j = 4, 2, 6; the i < j test
    // swaps each pair once instead of undoing it.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Merges blocks of doubling length, so n = 8 takes passes of 2, 4 and 8.
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double ang = -2.0 * kPi / static_cast<double>(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}
} // namespace

// blockSize must be positive, or the render loop would not advance.
KickRender renderPreset(const PresetData& preset, double sampleRate, double seconds, int blockSize)
{
    const Params params = Params::from([&](const char* id) { return valueOf(preset, id); });

    KickEngine engine;
    engine.prepare(sampleRate, blockSize);
    const int latency = engine.latencySamples();
    // Renders the latency on top of the requested time. For 2 s at 48000 with a latency of 100,
    // 96100 samples are made and 96000 remain after trimming.
    const int total = static_cast<int>(seconds * sampleRate) + latency;

    std::vector<float> left(static_cast<size_t>(total)), right(static_cast<size_t>(total));
    const MidiHit hit { 0, 36 };
    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = std::min(blockSize, total - pos);
        // The hit count is 1 for the first block only, so the kick is triggered once.
        engine.process(left.data() + pos, right.data() + pos, n, params, &hit, pos == 0 ? 1 : 0, nullptr);
    }

    KickRender r;
    r.sampleRate = sampleRate;
    r.left.assign(left.begin() + latency, left.end());
    r.right.assign(right.begin() + latency, right.end());
    return r;
}

KickFigures measure(const KickRender& r)
{
    KickFigures f;
    const size_t n = r.left.size();
    std::vector<double> mono(n);
    double peak = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const double l = r.left[i], rr = r.right[i];
        // One non-finite sample ends the measurement, leaving the remaining figures at their
        // initial values.
        if (!std::isfinite(l) || !std::isfinite(rr))
        {
            f.finite = false;
            return f;
        }
        // Peak is taken per channel, because opposite-phase content would cancel in the mono mix.
        peak = std::max({ peak, std::fabs(l), std::fabs(rr) });
        mono[i] = 0.5 * (l + rr);
    }
    f.peakDb = toDb(peak);

    // Needs the final peak, hence a second pass. Each index ends on the last sample at or above
    // its threshold.
    size_t last = 0, lastBody = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const double a = std::max(std::fabs(r.left[i]), std::fabs(r.right[i]));
        if (a >= peak * kTailRatio)
            last = i;
        if (a >= peak * kBodyRatio)
            lastBody = i;
    }
    f.lengthMs = static_cast<float>(1000.0 * static_cast<double>(last) / r.sampleRate);
    f.bodyMs = static_cast<float>(1000.0 * static_cast<double>(lastBody) / r.sampleRate);

    const auto rms = [&](double from, double to) {
        // Windows are clipped to the render: with 1 s of audio the tail covers 0.5 to 1 s, and an
        // empty window yields 0.
        const size_t a = std::min(n, static_cast<size_t>(from * r.sampleRate));
        const size_t b = std::min(n, static_cast<size_t>(to * r.sampleRate));
        double sq = 0;
        for (size_t i = a; i < b; ++i)
            sq += mono[i] * mono[i];
        return b > a ? std::sqrt(sq / static_cast<double>(b - a)) : 0.0;
    };
    const double head = rms(0.0, kRmsSeconds);
    f.rmsDb = toDb(head);
    // Tail level relative to the head: 0.002 against 0.2 gives -40 dB.
    f.tailDb = head > 0 ? toDb(rms(kTailStartSeconds, kTailEndSeconds) / head) : -200.0f;

    size_t size = 1;
    // Rounds up to a power of two, so 96000 samples become 131072 with zeros behind them.
    while (size < n)
        size <<= 1;
    std::vector<std::complex<double>> bins(size);
    for (size_t i = 0; i < n; ++i)
        bins[i] = mono[i];
    fft(bins);

    double magSum = 0, weighted = 0, energy = 0, low = 0;
    const double binHz = r.sampleRate / static_cast<double>(size);
    // Skips the constant offset at bin 0 and the upper half, which mirrors the lower for real
    // input.
    for (size_t k = 1; k < size / 2; ++k)
    {
        const double hz = static_cast<double>(k) * binHz;
        const double mag = std::abs(bins[k]);
        energy += mag * mag;
        if (hz < kLowSplitHz)
            low += mag * mag;
        if (hz >= kCentroidLowHz && hz <= kCentroidHighHz)
        {
            // The centroid weights by magnitude, while lowShare uses squared magnitude over all
            // visited bins.
            magSum += mag;
            weighted += mag * hz;
        }
    }
    f.centroidHz = magSum > 0 ? static_cast<float>(weighted / magSum) : 0.0f;
    f.lowShare = energy > 0 ? static_cast<float>(low / energy) : 0.0f;
    return f;
}

// Decibel values add up as a product of gains: -0.3 and -6 give about 0.484.
float outputLimit(const PresetData& preset)
{
    return std::pow(10.0f, valueOf(preset, "lm_ceiling") / 20.0f) * std::pow(10.0f, valueOf(preset, "master") / 20.0f);
}

// Root of the difference energy over the louder render's energy, across the common length.
// Identical renders give 0, one silent render gives 1 and an inverted copy gives 2.
double relativeDifference(const KickRender& a, const KickRender& b)
{
    const size_t n = std::min(a.left.size(), b.left.size());
    double diff = 0, ea = 0, eb = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const double dl = a.left[i] - b.left[i], dr = a.right[i] - b.right[i];
        diff += dl * dl + dr * dr;
        ea += static_cast<double>(a.left[i]) * a.left[i] + static_cast<double>(a.right[i]) * a.right[i];
        eb += static_cast<double>(b.left[i]) * b.left[i] + static_cast<double>(b.right[i]) * b.right[i];
    }
    const double ref = std::max(ea, eb);
    return ref > 0 ? std::sqrt(diff / ref) : 0.0;
}

} // namespace talmo::render
