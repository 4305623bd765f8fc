/*
 * Feeds sines of known pitch, level and decay to analyse() and PitchEstimator and compares the
 * figures with values that follow from arithmetic or from the loudness standard. Other tests run
 * the command-line tool through runTool() and check that its text report, its JSON and the files
 * it writes agree with each other. Figures that may be undefined are optionals, so the tests
 * assert that a value is there before reading it. Tolerances are in the unit of the figure: dB,
 * cents or milliseconds.
 */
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
    // The level is that of the crest, not the RMS: -20 dBFS gives an amplitude of 0.1.
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    std::vector<float> x(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // After decaySeconds the envelope has fallen to 1/e, about 0.37; a decay of 0 means a
        // steady tone.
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
        // At 1 kHz and 48 kHz a period is 48 samples and its crest falls on sample 12, so the
        // sample peak and the true peak agree.
        EXPECT_NEAR(a.truePeakDbtp, kLevel, kPeakTolerance);
        // One channel should read -3.01 - 20 = -23.01 LUFS. Two equal channels double the power
        // and add 3.01 dB, which gives -20.00.
        const double lufs = kFullScaleSineOneChannel + kLevel + 10.0 * std::log10(static_cast<double>(channels));
        ASSERT_TRUE(a.loudnessLufs.value && a.loudnessRangeLu.value);
        EXPECT_NEAR(*a.loudnessLufs.value, lufs, kLoudnessTolerance);
        EXPECT_NEAR(a.maxMomentaryLufs, lufs, kLoudnessTolerance) << "a steady tone is as loud in every window";
        EXPECT_NEAR(*a.loudnessRangeLu.value, 0.0, kLoudnessTolerance) << "a steady tone has no loudness range";
        EXPECT_NEAR(a.lengthMs, kSeconds * 1000.0, 1.0);
    }
}

TEST(AnalysisTest, A55HzSineReadsA1AtEveryReadingTime)
{
    constexpr double kCentsTolerance = 2.0;
    const int a1 = *parseNote("A1");
    // Pins the octave naming first: if A1 meant another octave, the comparisons below would be
    // with the wrong pitch.
    ASSERT_DOUBLE_EQ(noteFrequency(a1), 55.0);
    for (const int rate : { 44100, 48000, 96000 })
    {
        SCOPED_TRACE(rate);
        const auto a = analyse({ sine(55.0, -6.0, 0.5, rate) }, rate);
        // There must be one reading for each entry of kPitchTimesMs, so a dropped reading fails
        // here and is not just skipped by the loop.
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
    // A period of 41.2 Hz lasts 24.3 ms, so with a decay of 80 ms the level drops by about a
    // quarter from one period to the next. An estimator that takes the tone for steady could be
    // pulled off pitch.
    constexpr double kHz = 41.2, kDecay = 0.08;
    const PitchEstimator decaying(sine(kHz, -1.0, 1.0, kRate, kDecay), kRate);
    const auto hz = decaying.fundamental(0.1, 0.2);
    ASSERT_TRUE(hz.has_value());
    EXPECT_NEAR(centsBetween(*hz, kHz), 0.0, kCentsTolerance);

    // The fundamental wins over a louder second harmonic.
    auto rich = sine(kHz, -12.0, 1.0);
    // At -6 dBFS the second harmonic has twice the amplitude of the fundamental, 0.5 against 0.25.
    // Picking the strongest partial would give 82.4 Hz, 1200 cents too high.
    const auto second = sine(2 * kHz, -6.0, 1.0);
    for (size_t i = 0; i < rich.size(); ++i)
        rich[i] += second[i];
    const auto fundamental = PitchEstimator(rich, kRate).fundamental(0.2, 0.2);
    ASSERT_TRUE(fundamental.has_value());
    EXPECT_NEAR(centsBetween(*fundamental, kHz), 0.0, kCentsTolerance);

    const std::vector<float> silence(kRate, 0.0f);
    EXPECT_FALSE(PitchEstimator(silence, kRate).fundamental(0.1, 0.1).has_value());
    const auto a = analyse({ silence }, kRate);
    // The level of silence is minus infinity, a value in its own right and not a missing one.
    EXPECT_TRUE(std::isinf(a.peakDbfs) && a.peakDbfs < 0);
    // One second is long enough for the 400 ms window, so the loudness is defined here, unlike for
    // the short sounds tested further down.
    ASSERT_TRUE(a.loudnessLufs.value.has_value());
    EXPECT_TRUE(std::isinf(*a.loudnessLufs.value) && *a.loudnessLufs.value < 0);
    EXPECT_TRUE(std::isinf(a.maxMomentaryLufs) && a.maxMomentaryLufs < 0);
    EXPECT_FALSE(a.loudnessRangeLu.value.has_value()) << "no range without sound";
}

TEST(AnalysisTest, LengthIsTheTimeUntilTheSignalStays60dBBelowItsPeak)
{
    constexpr double kDecay = 0.05, kHz = 1000.0;
    // Solved for t this is 0.05 * ln(1000) = 0.05 * 6.908, or about 345 ms.
    const double expectedMs = 1000.0 * kDecay * std::log(1000.0); // e^(-t/d) = 10^(-60/20)
    // The signal only reaches its envelope at the crests, twice per period, so the last sample
    // above the threshold can lie a little before the computed time. One period, 1 ms, allows for
    // that.
    const double periodMs = 1000.0 / kHz;
    const auto a = analyse({ sine(kHz, 0.0, 1.0, kRate, kDecay) }, kRate);
    EXPECT_NEAR(a.lengthMs, expectedMs, periodMs);
}

TEST(AnalysisTest, TheReportInTextAndJsonCarriesTheSameFigures)
{
    // The tool runs twice with the same preset and length, once for each format, so the comparison
    // also relies on both runs rendering the same sound.
    const auto text = runTool({ "--preset", "26", "--analyze", "--seconds", "2" });
    const auto json = runTool({ "--preset", "26", "--json", "--seconds", "2" });
    ASSERT_EQ(text.code, kExitOk) << text.err;
    ASSERT_EQ(json.code, kExitOk) << json.err;
    const auto parsed = juce::JSON::parse(juce::String(json.out));
    const auto analysis = parsed["analysis"];
    ASSERT_TRUE(analysis.isObject()) << json.out;
    for (const char* key : { "peak_dbfs", "true_peak_dbtp", "loudness_lufs", "max_momentary_lufs", "length_ms" })
        EXPECT_TRUE(analysis.hasProperty(key)) << key;
    // 2 s are shorter than the 3 s window the range needs.
    EXPECT_TRUE(analysis["loudness_range_lu"].isVoid()) << json.out;
    EXPECT_EQ(analysis["loudness_range_lu_reason"].toString(), "shorter than 3 s");
    EXPECT_NE(text.out.find("range      n/a (shorter than 3 s)"), std::string::npos) << text.out;
    // The text shows one decimal, so the JSON number is rounded the same way before it is searched
    // for. The spaces in the searched strings are part of the report's layout.
    const auto loudness = juce::String(static_cast<double>(analysis["loudness_lufs"]), 1);
    EXPECT_NE(text.out.find("loudness   " + loudness.toStdString() + " LUFS"), std::string::npos) << text.out;
    ASSERT_EQ(analysis["pitch"].size(), static_cast<int>(std::size(kPitchTimesMs)));
    const auto first = analysis["pitch"][0];
    EXPECT_NE(text.out.find(first["note"].toString().toStdString()), std::string::npos);
    EXPECT_EQ(parsed["sound"]["program"], juce::var(26));
}

TEST(AnalysisTest, TruePeakOfSinesBetweenTheSamplesAtAnyPhase)
{
    constexpr double kTolerance = 0.05;
    constexpr double kFadeSeconds = 0.05, kSeconds = 0.5;
    // Full-scale sines whose crests fall between the samples read 0 dBTP; a sample peak of -6 dBFS at fs/4
    // and 45 degrees is a crest of -6 + 3.01 dB.
    struct Case
    {
        // A sampleDbfs of NaN marks a case with no expected sample peak; its sine then has
        // amplitude 1.
        double cyclesPerSample, phase, sampleDbfs, truePeakDbtp;
    };
    std::vector<Case> cases;
    // At a quarter of the rate and a phase of 0.7854, or 45 degrees, each sample lands at plus or
    // minus 0.707. The sample peak then reads -3.01 dBFS although the crest is at 0, the widest
    // gap for that frequency.
    for (const double f : { 0.1, 0.25, 0.45 })
        for (const double phase : { 0.0, 0.3, 0.7854, 1.2, 2.9 })
            cases.push_back({ f, phase, std::nan(""), 0.0 });
    cases.push_back({ 0.25, 0.7854, -6.0, -2.99 });

    for (const int rate : { 44100, 48000 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << c.cyclesPerSample << " of the rate, phase " << c.phase);
            // The samples reach only 0.707 of the crest, so the amplitude is raised by the square
            // root of 2: -6 dBFS is 0.501, times 1.414 is 0.709, which is the -2.99 dB expected.
            const double amplitude = std::isnan(c.sampleDbfs) ? 1.0
                                                              : std::pow(10.0, c.sampleDbfs / 20.0) * std::sqrt(2.0);
            std::vector<float> x(static_cast<size_t>(kSeconds * rate));
            const auto fade = static_cast<double>(kFadeSeconds * rate);
            for (size_t i = 0; i < x.size(); ++i)
            {
                // Raised-cosine fades keep the spectrum narrow, so no ringing rises above the steady crests.
                const double edge = std::min(static_cast<double>(i), static_cast<double>(x.size() - 1 - i));
                const double gain = edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * edge / fade);
                x[i] = static_cast<float>(amplitude * gain * std::sin(kTwoPi * c.cyclesPerSample * i + c.phase));
            }
            const auto a = analyse({ x }, rate);
            EXPECT_NEAR(a.truePeakDbtp, c.truePeakDbtp, kTolerance);
            // NaN never equals itself, so the marker has to be tested with isnan and not with a
            // comparison.
            if (!std::isnan(c.sampleDbfs))
            {
                EXPECT_NEAR(a.peakDbfs, c.sampleDbfs, 0.01);
            }
        }
}

TEST(AnalysisTest, ShortSoundsHaveNoIntegratedLoudnessButAMomentaryMaximum)
{
    constexpr double kTolerance = 0.1;
    // 1 kHz at -20 dBFS in one channel: -23.01 LUFS over a full window; 100 ms of it fill a quarter of the
    // 400 ms window, 6.02 dB less, wherever the sound sits.
    const auto a = analyse({ sine(1000.0, -20.0, 0.1) }, kRate);
    EXPECT_FALSE(a.loudnessLufs.value.has_value());
    EXPECT_EQ(a.loudnessLufs.undefinedBecause, "shorter than 400 ms");
    // A quarter of the window's energy is 10 * log10(0.25) = -6.02 dB, so the expected reading is
    // -29.03 LUFS.
    EXPECT_NEAR(a.maxMomentaryLufs, -23.01 - 6.02, kTolerance);
    EXPECT_FALSE(a.loudnessRangeLu.value.has_value());

    // The same rule through the tool: 0.3 s is also shorter than 400 ms, so the JSON holds no
    // loudness and gives the reason, while the momentary maximum is still a number.
    const auto run = runTool({ "--preset", "70", "--seconds", "0.3", "--json" });
    ASSERT_EQ(run.code, kExitOk) << run.err;
    const auto analysis = juce::JSON::parse(juce::String(run.out))["analysis"];
    EXPECT_TRUE(analysis["loudness_lufs"].isVoid()) << run.out;
    EXPECT_EQ(analysis["loudness_lufs_reason"].toString(), "shorter than 400 ms");
    EXPECT_LT(static_cast<double>(analysis["max_momentary_lufs"]), 0.0);
    const auto text = runTool({ "--preset", "70", "--seconds", "0.3", "--analyze" });
    EXPECT_NE(text.out.find("loudness   n/a (shorter than 400 ms)"), std::string::npos) << text.out;
    // The character after the spaces is the minus sign of a figure, so this fails if the line says
    // n/a.
    EXPECT_NE(text.out.find("momentary  -"), std::string::npos) << text.out;
}

TEST(AnalysisTest, NormalizePeakBringsTheFilesTruePeakThereAfterAnalysingTheRender)
{
    const ScratchFolder scratch;
    // Preset 13 passes 0 dBTP by design of its limiter; preset 90 stays below it.
    for (const int program : { 13, 90 })
        for (const char* bits : { "32f", "16" })
        {
            SCOPED_TRACE(testing::Message() << program << " " << bits);
            // A run without normalising supplies the true peak from which the expected gain is
            // worked out.
            const auto plain = runTool({ "--preset", std::to_string(program), "--json" });
            const auto file = scratch.path(std::to_string(program) + bits + ".wav");
            const auto run = runTool({ "--preset", std::to_string(program), "--json", "--bits", bits,
                                       "--normalize-peak", "-1", "-o", file });
            ASSERT_EQ(run.code, kExitOk) << run.err;
            const auto before = juce::JSON::parse(juce::String(plain.out))["analysis"];
            const auto report = juce::JSON::parse(juce::String(run.out));
            EXPECT_EQ(report["analysis"]["true_peak_dbtp"], before["true_peak_dbtp"]) << "the figures are the render's";
            // The gain is the target minus the measured true peak: a render at +0.5 dBTP needs
            // -1.5 dB, one at -3 dBTP needs +2 dB.
            EXPECT_NEAR(static_cast<double>(report["normalize"]["gain_db"]),
                        -1.0 - static_cast<double>(before["true_peak_dbtp"]), 0.01);
            double rate = 0;
            const auto written = readWav(juce::File(juce::String(file)), &rate);
            ASSERT_EQ(written.size(), 2u);
            // The file is read back and measured on its own, which shows that the gain reached the
            // written samples in both formats. The 16-bit rounding is far smaller than 0.01 dB at
            // this level.
            EXPECT_NEAR(analyse(written, static_cast<int>(rate)).truePeakDbtp, -1.0, 0.01);
        }
}

TEST(AnalysisTest, MomentaryMaximumOfASteadyToneIsItsIntegratedLoudnessAtEveryRate)
{
    // The momentary meter's own K-weighting against libebur128's, across its shelf and high-pass.
    constexpr double kTolerance = 0.05;
    // The weighting filters depend on the sample rate, so low, middle and high tones are tried at
    // each one. Even the lowest rate can hold the 8 kHz tone, as its upper limit is 11025 Hz.
    for (const int rate : { 22050, 44100, 96000, 192000 })
        for (const double hz : { 40.0, 1000.0, 8000.0 })
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz rate, " << hz << " Hz tone");
            // 0.8 s is twice the 400 ms window, enough for an integrated value. In a steady tone
            // all full windows are equally loud, so the maximum and the integrated figure should
            // coincide.
            const auto a = analyse({ sine(hz, -20.0, 0.8, rate) }, rate);
            ASSERT_TRUE(a.loudnessLufs.value.has_value());
            EXPECT_NEAR(a.maxMomentaryLufs, *a.loudnessLufs.value, kTolerance);
        }
}
