/*
 * Checks the data behind the preview screens, from the length rules up to whole renders. Decay
 * times set the render length, that length caps the scope windows, and the rendered output then
 * becomes a waveform, a spectrum and layer traces with peaks. The first tests feed the length and
 * spectrum helpers small tables with hand-worked results. The later ones call renderPreview and
 * compare it with a separately run engine, with itself, or with bounds that must hold even for
 * non-finite parameters. The FFT object is the one thing the tests share.
 */
#include "ui/panel/PreviewRender.h"

#include "EngineTestSupport.h"
#include "KickEngine.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace talmo::panel;
using talmo::Params;

namespace
{
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Leaves everything but the three decays at its default, so a wrong length in a table row can only
// come from the decays.
Params withDecays(float d1, float d2, float d3 = 0.05f)
{
    auto p = Params::defaults();
    p.layers[0].decay = d1;
    p.layers[1].decay = d2;
    p.layers[2].decay = d3;
    return p;
}

const juce::dsp::FFT& fft()
{
    // Built on the first call and then reused, so its tables are computed once for the many
    // renders below.
    static const juce::dsp::FFT f(kPreviewFftOrder);
    return f;
}
} // namespace

TEST(PreviewLength, LongerOfTheTwoLayerRulesWithinItsClamps)
{
    struct Case
    {
        float d1, d2, d3;
        float seconds;
        int samples;
    };
    // The longer of 1.3 x layer 1 and 2 x layer 2 is held between 0.25 s and 1.2 s, then
    // multiplied by 48000. First row: 0.39 s against 0.2 s gives 0.39 s, or 18720 samples. Fourth
    // row: 2.6 s is cut to 1.2 s, or 57600.
    const Case cases[] = {
        { 0.3f, 0.1f, 0.05f, 0.39f, 18720 }, // 1.3 x layer 1
        { 0.1f, 0.4f, 0.05f, 0.8f, 38400 },  // 2 x layer 2
        { 0.05f, 0.05f, 3.0f, 0.25f, 12000 }, // the floor; layer 3 never counts
        { 2.0f, 0.1f, 0.05f, 1.2f, 57600 },  // the ceiling
        { kNan, kNan, 0.05f, 0.25f, 12000 }, // not a number: the floor
        { kInf, 0.1f, 0.05f, 1.2f, 57600 },
        { -kInf, -kInf, 0.05f, 0.25f, 12000 },
    };
    for (const auto& c : cases)
    {
        const auto p = withDecays(c.d1, c.d2, c.d3);
        EXPECT_FLOAT_EQ(previewSeconds(p), c.seconds) << c.d1 << " " << c.d2;
        // The seconds may differ by rounding, but the sample count has to match exactly.
        EXPECT_EQ(previewSamples(previewSeconds(p)), c.samples) << c.d1 << " " << c.d2;
    }
}

TEST(PreviewLength, ScopeWindows)
{
    struct Case
    {
        float decay3;
        int scope3;
    };
    // 0.01 s: three times it is just below 0.03 in single precision, so the window is 1439, not 1440.
    const Case cases[] = { { 0.001f, 576 }, { 0.5f, 2400 }, { 0.01f, 1439 }, { 0.008f, 1152 },
                           { kNan, 576 },   { kInf, 2400 }, { -kInf, 576 } };
    for (const auto& c : cases)
    {
        // Only layer 3 varies. Its window is three decays long, held between 576 and 2400 samples:
        // 0.008 s gives 0.024 s, or 1152 samples, while 0.001 s would give 144 and is raised to
        // 576.
        const auto lengths = scopeLengths(withDecays(0.3f, 0.1f, c.decay3), 18720);
        EXPECT_EQ(lengths[0], 4320);
        EXPECT_EQ(lengths[1], 5759);
        EXPECT_EQ(lengths[2], c.scope3) << c.decay3;
    }
    // Layer 3 would get 2400 samples here, but a render of 2000 has no more to show.
    EXPECT_EQ(scopeLengths(withDecays(0.3f, 0.1f, 0.5f), 2000)[2], 2000) << "never longer than the render";
}

TEST(PreviewSpectrum, BinEdgesSkipDcAndEndAt20kHz)
{
    struct Case
    {
        int bin, lo, hi;
    };
    // At the low end several display bins fall on the same FFT bin, as 0 and 2 do on bin 1. Higher
    // up each covers a range, and neighbours may share an edge, as 99 and 100 share 53.
    const Case cases[] = { { 0, 1, 1 }, { 2, 1, 1 }, { 99, 52, 53 }, { 100, 53, 55 }, { 199, 1648, 1706 } };
    for (const auto& c : cases)
        EXPECT_EQ(spectrumBinRange(c.bin), std::make_pair(c.lo, c.hi)) << c.bin;
    // Holds for the bins the table leaves out: no range is empty, none touches DC and none goes
    // past the last edge.
    for (int b = 0; b < kSpectrumBins; ++b)
    {
        const auto [lo, hi] = spectrumBinRange(b);
        EXPECT_GE(lo, 1);
        EXPECT_LE(lo, hi);
        EXPECT_LE(hi, 1706);
    }
}

TEST(PreviewSpectrum, NormalisedToTheLoudestBinAndSmoothedInPlaceTwice)
{
    // One FFT bin (54) lit: only display bin 100 reads it. Both passes run upwards in place, so the smear is
    // lopsided: each bin already sees its new left neighbour.
    std::vector<float> magnitudes(2 * kPreviewFftSize, 0.0f);
    magnitudes[54] = 1.0f;
    const auto s = spectrumBins(magnitudes.data());
    ASSERT_EQ(s.size(), static_cast<size_t>(kSpectrumBins));
    // Each pass weighs left, self and right by 1/4, 1/2, 1/4. Counted as dB above -180, bin 100
    // starts at 180. The first pass gives 45 at bin 99, then 45/4 + 180/2 = 101.25 at bin 100 and
    // 25.3125 at 101. The second gives 11.25 at 98 and 11.25/4 + 45/2 + 101.25/4 = 50.625 at 99,
    // hence -129.375. Normalising comes before the smoothing, so the peak ends below 0 dB.
    const std::pair<int, float> expected[] = {
        { 0, -180.0f },     { 97, -180.0f },       { 98, -168.75f },      { 99, -129.375f },
        { 100, -110.390625f }, { 101, -148.359375f }, { 102, -168.530273f }, { 199, -180.0f },
    };
    for (const auto& [bin, db] : expected)
        EXPECT_NEAR(s[static_cast<size_t>(bin)], db, 1e-3f) << bin;

    // A silent render: every bin -180 before normalisation, a flat 0 dB line after it.
    std::fill(magnitudes.begin(), magnitudes.end(), 0.0f);
    for (const float v : spectrumBins(magnitudes.data()))
        EXPECT_EQ(v, 0.0f);
}

TEST(PreviewRender, WaveformStartsAtTheHitAfterTheEnginesTrueDelay)
{
    const auto p = Params::defaults();
    const auto preview = renderPreview(p, fft());

    talmo::KickEngine engine;
    // The reference engine needs the preview's own rate, block size and note, because the samples
    // are compared for exact equality below.
    engine.prepare(kPreviewRate, kPreviewBlock);
    const int n = previewSamples(previewSeconds(p));
    const auto raw = talmo::test::render(engine, p, n, { { 0, kPreviewNote } });
    const int delay = engine.latencySamples();
    ASSERT_EQ(preview.delay, delay);
    EXPECT_EQ(delay, 71) << "look-ahead 72 at 48 kHz, read one sample less far back";

    // The raw output is silent up to the delay and sounds from it; the waveform begins with that sample.
    EXPECT_EQ(raw.left[static_cast<size_t>(delay - 1)], 0.0f);
    EXPECT_NE(raw.left[static_cast<size_t>(delay)], 0.0f);
    // The render is n samples long including the delay, so dropping the silent start leaves n -
    // delay.
    ASSERT_EQ(preview.waveform.size(), static_cast<size_t>(n - delay));
    // The waveform is the mean of both channels, shifted by the delay. A stride of 97 spreads the
    // checks over the whole length without comparing every sample.
    for (size_t i = 0; i < preview.waveform.size(); i += 97)
        EXPECT_EQ(preview.waveform[i], 0.5f * (raw.left[i + delay] + raw.right[i + delay])) << i;
    EXPECT_NE(preview.waveform[0], 0.0f);

    // Layer windows come from the taps; peaks from the whole layer.
    EXPECT_EQ(preview.layers[0].size(), 4320u);
    EXPECT_EQ(preview.layers[1].size(), 5759u);
    // Same index on both sides: the layer taps are not shifted by the delay, unlike the waveform.
    EXPECT_EQ(preview.layers[0][100], raw.layer1[100]);
    float peak2 = 0;
    for (const float v : raw.layer2)
        peak2 = std::max(peak2, std::abs(v));
    EXPECT_EQ(preview.layerPeaks[1], peak2);
    EXPECT_GT(preview.ring, 0.1f);
    EXPECT_GT(preview.load, 0.1f);
}

TEST(PreviewRender, TheSameSoundGivesIdenticalScreens)
{
    auto p = Params::defaults();
    p.rbAmount = 0.5f; // tails of rumble and delay must not leak from one pass into the next
    p.stWet = 0.4f;
    const auto a = renderPreview(p, fft());
    const auto b = renderPreview(p, fft());
    // Exact equality also rules out NaN in these vectors, since NaN never equals itself.
    EXPECT_EQ(a.waveform, b.waveform);
    EXPECT_EQ(a.spectrum, b.spectrum);
    EXPECT_EQ(a.layers, b.layers);
    EXPECT_EQ(a.layerPeaks, b.layerPeaks);
    EXPECT_EQ(a.load, b.load);
    EXPECT_EQ(a.ring, b.ring);

    // Buffers kept from a longer, louder pass change nothing either.
    PreviewScratch scratch;
    auto longer = p;
    longer.layers[0].decay = 2.0f;
    longer.master = 6;
    // The result is dropped; this pass only fills the scratch. A decay of 2 s reaches the 1.2 s
    // ceiling, so old samples lie beyond the end of the shorter pass that follows.
    renderPreview(longer, fft(), scratch);
    const auto c = renderPreview(p, fft(), scratch);
    EXPECT_EQ(c.waveform, a.waveform);
    EXPECT_EQ(c.spectrum, a.spectrum);
    EXPECT_EQ(c.layers, a.layers);
    EXPECT_EQ(c.layerPeaks, a.layerPeaks);
}

TEST(PreviewRender, MutedLayersAreFlatAndTheSilentSpectrumIsFlat)
{
    auto p = Params::defaults();
    for (auto& layer : p.layers)
        layer.mute = true;
    const auto preview = renderPreview(p, fft());
    for (const auto& layer : preview.layers)
        for (const float v : layer)
            ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(preview.layerPeaks, (std::array<float, 3> {}));
    // Zero is the level relative to the loudest bin, so a flat line at 0 dB means that all bins
    // are equally silent.
    for (const float v : preview.spectrum)
        ASSERT_EQ(v, 0.0f);
}

TEST(PreviewRender, ANonFiniteValueOfAnyParameterGivesScreensOfBoundedSizeAndFiniteData)
{
    for (const auto& row : talmo::allParams())
        for (const float bad : { kNan, kInf, -kInf })
        {
            // One parameter at a time is bad and the rest keep their defaults, so a failure names
            // its cause. The ids are compared as strings because comparing the pointers would only
            // compare addresses.
            const auto p = Params::from([&](const char* id) {
                return std::string(id) == row.id ? bad : talmo::findParam(id)->defaultValue;
            });
            const auto preview = renderPreview(p, fft());
            const auto n = static_cast<size_t>(previewSamples(preview.seconds));
            // 0.25 s and 1.2 s at 48 kHz: the length clamps have to hold whichever parameter is
            // bad.
            EXPECT_GE(n, 12000u) << row.id << " = " << bad;
            EXPECT_LE(n, 57600u) << row.id << " = " << bad;
            EXPECT_LE(preview.waveform.size(), n) << row.id << " = " << bad;
            EXPECT_EQ(preview.spectrum.size(), static_cast<size_t>(kSpectrumBins)) << row.id << " = " << bad;
            // Gathered into one flag, so a bad parameter reports once instead of once per sample.
            bool finite = std::isfinite(preview.load) && std::isfinite(preview.ring);
            for (const auto* data : { &preview.waveform, &preview.spectrum, &preview.layers[0], &preview.layers[1],
                                      &preview.layers[2] })
            {
                EXPECT_LE(data->size(), n) << row.id << " = " << bad;
                for (const float v : *data)
                    finite = finite && std::isfinite(v);
            }
            for (const float peak : preview.layerPeaks)
                finite = finite && std::isfinite(peak);
            EXPECT_TRUE(finite) << row.id << " = " << bad;
        }
}
