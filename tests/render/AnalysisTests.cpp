#include "RenderTestSupport.h"

#include "Analysis.h"
#include "CliError.h"
#include "NoteNames.h"
#include "PitchEstimator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::cli;
using namespace talmo::cli::test;

namespace
{
constexpr double kTwoPi = 6.283185307179586476925;
constexpr int kRate = 48000;

std::vector<float> sine(double hz, double dbfs, double seconds, int rate = kRate, double decaySeconds = 0)
{
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    std::vector<float> x(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double envelope = decaySeconds > 0 ? std::exp(-t / decaySeconds) : 1.0;
        x[i] = static_cast<float>(amplitude * envelope * std::sin(kTwoPi * hz * t));
    }
    return x;
}
} // namespace

TEST(AnalysisTest, ASineAtMinus20dBFSReadsItsPeakAndTheLoudnessOfBS1770)
{
    constexpr double kLevel = -20.0, kSeconds = 3.0;
    constexpr double kPeakTolerance = 0.1, kLoudnessTolerance = 0.1;
    // BS.1770: a full-scale 1 kHz sine in one channel measures -3.01 LKFS; channels add as powers.
    constexpr double kFullScaleSineOneChannel = -3.01;
    const auto tone = sine(1000.0, kLevel, kSeconds);

    for (const size_t channels : { size_t { 1 }, size_t { 2 } })
    {
        SCOPED_TRACE(channels);
        const auto a = analyse(std::vector<std::vector<float>>(channels, tone), kRate);
        EXPECT_NEAR(a.peakDbfs, kLevel, kPeakTolerance);
        EXPECT_NEAR(a.truePeakDbtp, kLevel, kPeakTolerance);
        EXPECT_NEAR(a.loudnessLufs, kFullScaleSineOneChannel + kLevel + 10.0 * std::log10(static_cast<double>(channels)),
                    kLoudnessTolerance);
        EXPECT_NEAR(a.loudnessRangeLu, 0.0, kLoudnessTolerance) << "a steady tone has no loudness range";
        EXPECT_NEAR(a.lengthMs, kSeconds * 1000.0, 1.0);
    }
}

TEST(AnalysisTest, A55HzSineReadsA1AtEveryReadingTime)
{
    constexpr double kCentsTolerance = 2.0;
    const int a1 = *parseNote("A1");
    ASSERT_DOUBLE_EQ(noteFrequency(a1), 55.0);
    for (const int rate : { 44100, 48000, 96000 })
    {
        SCOPED_TRACE(rate);
        const auto a = analyse({ sine(55.0, -6.0, 0.5, rate) }, rate);
        ASSERT_EQ(a.pitch.size(), std::size(kPitchTimesMs));
        for (const auto& r : a.pitch)
        {
            ASSERT_TRUE(r.hz.has_value()) << r.atMs;
            const auto note = nearestNote(*r.hz);
            EXPECT_EQ(note.midi, a1);
            EXPECT_NEAR(note.cents, 0.0, kCentsTolerance) << r.atMs;
        }
    }
}

TEST(AnalysisTest, PitchIsTrueUnderADecayAndSilenceHasNone)
{
    constexpr double kCentsTolerance = 0.5;
    constexpr double kHz = 41.2, kDecay = 0.08;
    const PitchEstimator decaying(sine(kHz, -1.0, 1.0, kRate, kDecay), kRate);
    const auto hz = decaying.fundamental(0.1, 0.2);
    ASSERT_TRUE(hz.has_value());
    EXPECT_NEAR(centsBetween(*hz, kHz), 0.0, kCentsTolerance);

    // The fundamental wins over a louder second harmonic.
    auto rich = sine(kHz, -12.0, 1.0);
    const auto second = sine(2 * kHz, -6.0, 1.0);
    for (size_t i = 0; i < rich.size(); ++i)
        rich[i] += second[i];
    const auto fundamental = PitchEstimator(rich, kRate).fundamental(0.2, 0.2);
    ASSERT_TRUE(fundamental.has_value());
    EXPECT_NEAR(centsBetween(*fundamental, kHz), 0.0, kCentsTolerance);

    const std::vector<float> silence(kRate, 0.0f);
    EXPECT_FALSE(PitchEstimator(silence, kRate).fundamental(0.1, 0.1).has_value());
    const auto a = analyse({ silence }, kRate);
    EXPECT_TRUE(std::isinf(a.peakDbfs) && a.peakDbfs < 0);
    EXPECT_TRUE(std::isinf(a.loudnessLufs) && a.loudnessLufs < 0);
}

TEST(AnalysisTest, LengthIsTheTimeUntilTheSignalStays60dBBelowItsPeak)
{
    constexpr double kDecay = 0.05, kHz = 1000.0;
    const double expectedMs = 1000.0 * kDecay * std::log(1000.0); // e^(-t/d) = 10^(-60/20)
    const double periodMs = 1000.0 / kHz;
    const auto a = analyse({ sine(kHz, 0.0, 1.0, kRate, kDecay) }, kRate);
    EXPECT_NEAR(a.lengthMs, expectedMs, periodMs);
}

TEST(AnalysisTest, TheReportInTextAndJsonCarriesTheSameFigures)
{
    const auto text = runTool({ "--preset", "26", "--analyze" });
    const auto json = runTool({ "--preset", "26", "--json" });
    ASSERT_EQ(text.code, kExitOk) << text.err;
    ASSERT_EQ(json.code, kExitOk) << json.err;
    const auto parsed = juce::JSON::parse(juce::String(json.out));
    const auto analysis = parsed["analysis"];
    ASSERT_TRUE(analysis.isObject()) << json.out;
    for (const char* key : { "peak_dbfs", "true_peak_dbtp", "loudness_lufs", "loudness_range_lu", "length_ms" })
        EXPECT_TRUE(analysis.hasProperty(key)) << key;
    const auto loudness = juce::String(static_cast<double>(analysis["loudness_lufs"]), 1);
    EXPECT_NE(text.out.find("loudness   " + loudness.toStdString() + " LUFS"), std::string::npos) << text.out;
    ASSERT_EQ(analysis["pitch"].size(), static_cast<int>(std::size(kPitchTimesMs)));
    const auto first = analysis["pitch"][0];
    EXPECT_NE(text.out.find(first["note"].toString().toStdString()), std::string::npos);
    EXPECT_EQ(parsed["sound"]["program"], juce::var(26));
}
