/*
 * Renders one hit in blocks through the scratch engine and takes all the display values from that
 * single pass. The layer decays fix the length first, and the buffers follow from it. The stereo
 * output becomes the mono waveform and, through a window and an FFT, the spectrum; the layer taps
 * give the scope windows, and a local Meters collects peaks and limiter load.
 */
#include "PreviewRender.h"

#include "Meters.h"
#include "VoiceShape.h"

#include <algorithm>
#include <cmath>

namespace talmo::panel
{

namespace
{
constexpr float kMinSeconds = 0.25f;
constexpr float kMaxSeconds = 1.2f;
constexpr int kScope1Samples = 4320;
constexpr int kScope2Samples = 5759;
constexpr float kScope3MinSeconds = 0.012f;
constexpr float kScope3MaxSeconds = 0.05f;
constexpr double kLowestHz = 20.0;
constexpr double kDecades = 1000.0; // 20 Hz ... 20 kHz
constexpr int kHighestFftBin = kPreviewFftSize / 2 - 1;
constexpr float kSilentDb = -180.0f;

/** The Hann window over the FFT length, built once. */
const std::vector<float>& hannWindow()
{
    // A local static is initialised once even if the first calls come from several threads.
    // Dividing by the size less one makes the first and last weights 0.
    static const std::vector<float> window = [] {
        std::vector<float> w(kPreviewFftSize);
        for (int i = 0; i < kPreviewFftSize; ++i)
            w[static_cast<size_t>(i)] = static_cast<float>(
                0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / (kPreviewFftSize - 1)));
        return w;
    }();
    return window;
}

/** v within lo ... hi, NaN taken as lo: no length is ever sized from a value that is not a number. */
float limited(float v, float lo, float hi)
{
    // std::clamp would pass NaN through, as each of its comparisons is false.
    return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

// Works in place, so the left neighbour is already smoothed and the right one is not: 0, 4, 0, 0
// becomes 0, 2, 0.5, 0. The two end values stay as they are.
void smoothInPlace(std::vector<float>& s)
{
    for (size_t b = 1; b + 1 < s.size(); ++b)
        s[b] = 0.25f * s[b - 1] + 0.5f * s[b] + 0.25f * s[b + 1];
}
} // namespace

float previewSeconds(const Params& p)
{
    // The limits keep a render between 12000 and 57600 samples at the preview rate.
    const float wanted = std::max(voice::kPunchEnd * p.layers[1].decay, voice::kBodyFadeStart * p.layers[0].decay);
    return limited(wanted, kMinSeconds, kMaxSeconds);
}

int previewSamples(float seconds)
{
    return static_cast<int>(static_cast<double>(seconds) * kPreviewRate);
}

std::array<int, 3> scopeLengths(const Params& p, int n)
{
    // Three decays of layer 3, held to 576 ... 2400 samples; a decay of 0.01 s gives about 1440.
    const float w3 = limited(3.0f * p.layers[2].decay, kScope3MinSeconds, kScope3MaxSeconds);
    const int scope3 = static_cast<int>(static_cast<double>(w3) * kPreviewRate);
    return { std::min(n, kScope1Samples), std::min(n, kScope2Samples), std::min(n, scope3) };
}

// Band 0 starts at 20 Hz, which is bin 1.7 and so bin 1; band 199 ends at 20 kHz and covers bins
// 1648 to 1706. Low bands are narrower than a bin, so neighbours read the same one, and hi is
// never below lo, so each band reads at least one.
std::pair<int, int> spectrumBinRange(int b)
{
    const double fLow = kLowestHz * std::pow(kDecades, static_cast<double>(b) / kSpectrumBins);
    const double fHigh = kLowestHz * std::pow(kDecades, static_cast<double>(b + 1) / kSpectrumBins);
    int lo = static_cast<int>(fLow / kPreviewRate * kPreviewFftSize);
    if (lo < 2)
        lo = 1; // never the DC bin
    lo = std::min(lo, kHighestFftBin);
    const int hi = std::min(std::max(static_cast<int>(fHigh / kPreviewRate * kPreviewFftSize), lo), kHighestFftBin);
    return { lo, hi };
}

std::vector<float> spectrumBins(const float* magnitudes)
{
    std::vector<float> db(kSpectrumBins);
    // Starts below kSilentDb, so that even a silent spectrum sets it.
    float top = -200.0f;
    for (int b = 0; b < kSpectrumBins; ++b)
    {
        const auto [lo, hi] = spectrumBinRange(b);
        float m = 0;
        for (int k = lo; k <= hi; ++k)
            m = std::max(m, magnitudes[k]);
        // The small offset keeps the logarithm finite; alone it amounts to -180 dB, the same as
        // kSilentDb.
        const float level = m + 1e-9f;
        db[static_cast<size_t>(b)] = level > 1e-9f ? 20.0f * std::log10(level) : kSilentDb;
        top = std::max(top, db[static_cast<size_t>(b)]);
    }
    for (float& v : db)
        v -= top;
    smoothInPlace(db);
    smoothInPlace(db);
    return db;
}

Preview renderPreview(const Params& p, const juce::dsp::FFT& fft, PreviewScratch& scratch)
{
    jassert(fft.getSize() == kPreviewFftSize);
    Preview out;
    out.seconds = previewSeconds(p);
    const int n = previewSamples(out.seconds);
    const auto size = static_cast<size_t>(n);

    Meters meters;
    KickEngine& engine = scratch.engine;
    if (engine.isPrepared())
        engine.reset();
    else
        engine.prepare(kPreviewRate, kPreviewBlock);
    // The engine outlives this call in scratch but meters does not, so the pointer is cleared
    // again before returning.
    engine.meters = &meters;
    // The engine's own delay: its output lags the hit by this much, so dropping it starts the waveform at the hit.
    out.delay = engine.latencySamples();

    // The engine overwrites every output and tap sample it is given: no clearing needed.
    for (auto* buffer : { &scratch.left, &scratch.right, &scratch.layers[0], &scratch.layers[1], &scratch.layers[2] })
        buffer->resize(size);
    auto& [layer1, layer2, layer3] = scratch.layers;
    float* left = scratch.left.data();
    float* right = scratch.right.data();
    const MidiHit hit { 0, kPreviewNote };
    // Only the first block carries the hit. The last may be short: 12000 samples are 23 blocks of
    // 512 and one of 224.
    for (int pos = 0; pos < n; pos += kPreviewBlock)
    {
        const int count = std::min(kPreviewBlock, n - pos);
        const KickEngine::Taps taps { layer1.data() + pos, layer2.data() + pos, layer3.data() + pos };
        engine.process(left + pos, right + pos, count, p, &hit, pos == 0 ? 1 : 0, &taps);
    }

    // At least one sample is kept, left at zero if the delay takes up the whole render.
    const int m = std::max(n - out.delay, 1);
    out.waveform.assign(static_cast<size_t>(m), 0.0f);
    for (int i = 0; i < m && out.delay + i < n; ++i)
        out.waveform[static_cast<size_t>(i)] = 0.5f * (left[out.delay + i] + right[out.delay + i]);

    auto& spectrum = scratch.spectrum;
    // The transform works in place and needs twice its size in floats. Clearing also removes the
    // previous pass's result and pads a waveform shorter than the FFT.
    spectrum.assign(2 * kPreviewFftSize, 0.0f);
    const auto& window = hannWindow();
    for (int i = 0; i < std::min(m, kPreviewFftSize); ++i)
        spectrum[static_cast<size_t>(i)] = out.waveform[static_cast<size_t>(i)] * window[static_cast<size_t>(i)];
    fft.performFrequencyOnlyForwardTransform(spectrum.data());
    out.spectrum = spectrumBins(spectrum.data());

    // The scope windows start at the first tap sample; the delay is dropped from the waveform
    // only.
    const auto lengths = scopeLengths(p, n);
    for (size_t k = 0; k < 3; ++k)
        out.layers[k].assign(scratch.layers[k].begin(), scratch.layers[k].begin() + lengths[k]);

    // One hit sounds one voice, so each layer's meter peak is the largest sample of its tap.
    out.layerPeaks = { meters.layerPeak1.load(), meters.layerPeak2.load(), meters.layerPeak3.load() };
    out.load = meters.limiterLoad.load();
    out.ring = std::max(meters.outPeakL.load(), meters.outPeakR.load());
    engine.meters = nullptr;
    return out;
}

// Prepares a new engine and allocates every buffer on each call, so repeated passes are better
// served by a kept scratch.
Preview renderPreview(const Params& p, const juce::dsp::FFT& fft)
{
    PreviewScratch scratch;
    return renderPreview(p, fft, scratch);
}

} // namespace talmo::panel
