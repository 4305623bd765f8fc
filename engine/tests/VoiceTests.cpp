/*
 * Renders kicks and compares the separate layer outputs with formulas evaluated here in double
 * precision. bodyFrequency and bodyEnvelope hold the body's pitch and level laws; bodyModel turns
 * them into a waveform for a sample-by-sample comparison, while measuredPeriods and meanOver check
 * the pitch alone, period by period. Further tests cover the first samples, the end of layers and
 * voice, note tracking and the noise of successive triggers. The first-sample test calls the
 * reference engine's renderVoice directly; the others go through render on a KickEngine.
 */
#include "EngineTestSupport.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using talmo::KickEngine;
using talmo::Params;
using namespace talmo::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

KickEngine prepared(double rate = kRate)
{
    KickEngine e;
    e.prepare(rate, 512);
    return e;
}

/** The body layer's frequency at time t, in double precision. */
double bodyFrequency(const Params::Layer& l, double ratio, double t)
{
    // penv is in semitones and ptime in milliseconds. With tune 48, penv 24, ptime 32 and ratio 1
    // the pitch starts at 48 x 2^2 = 192 Hz, is near 80 Hz after 32 ms and settles towards 48 Hz.
    return l.tune * ratio * std::pow(2.0, (l.penv / 12.0) * std::exp(-t / (l.ptime * 0.001)));
}

/** The body layer's envelope at time t. */
double bodyEnvelope(const Params::Layer& l, double t)
{
    // The attack starts at 0.15 and reaches 1 after 0.34 ms; the decay factor is exp(-3), about
    // 0.05, at t = decay.
    double e = std::min(1.0, t / 0.0004 + 0.15) * std::exp(-3.0 * std::pow(t / l.decay, 1.6));
    // A linear fade from 1.3 to 1.6 times the decay brings the level to exactly 0, which the
    // exponential alone would never reach; the max keeps it there afterwards.
    if (t > 1.3 * l.decay)
        e *= std::max(0.0, 1.0 - (t - 1.3 * l.decay) / (0.3 * l.decay));
    return e;
}

/** Layer 1 sample by sample from its formula, independent of the engine's arithmetic. */
std::vector<double> bodyModel(const Params::Layer& l, double ratio, double sr, int n)
{
    std::vector<double> out(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / sr;
        // The phase moves before the sine is taken, so sample 0 already lies one step into the
        // cycle. Changing this order would shift the whole model by a sample.
        phase += bodyFrequency(l, ratio, t) / sr;
        // One subtraction is enough as long as the frequency stays below the sample rate.
        if (phase >= 1.0)
            phase -= 1.0;
        const double e = bodyEnvelope(l, t);
        double x = std::sin(kTwoPi * phase + l.phase * kTwoPi / 360.0) * e;
        if (l.drive > 0.0005f)
        {
            // The gain runs from 1 to 10 as drive goes from 0 to 1; dividing by tanh(gd) keeps a
            // full-scale input at full scale.
            const double gd = 9.0 * l.drive * l.drive + 1.0;
            x = std::tanh(gd * x) / std::tanh(gd);
        }
        // x already carries the envelope. The extra power of it is 1 at drive 0 and, with drive,
        // pulls down the quiet parts that tanh has lifted.
        out[static_cast<size_t>(i)] = std::pow(e, 0.55 * l.drive) * x * l.vol;
    }
    return out;
}

/** Times of the rising zero crossings of a signal, interpolated between samples. */
std::vector<double> risingCrossings(const std::vector<float>& x, double sr)
{
    std::vector<double> crossings;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back((static_cast<double>(i) - 1.0 + x[i - 1] / (x[i - 1] - x[i])) / sr);
    return crossings;
}

/** Frequencies measured over each period between rising crossings: (start, end, frequency). */
struct Period
{
    double start, end, hz;
};

// Fewer than two crossings give an empty result, so a caller has to check the size before
// indexing.
std::vector<Period> measuredPeriods(const std::vector<float>& x, double sr)
{
    const auto c = risingCrossings(x, sr);
    std::vector<Period> result;
    for (size_t i = 1; i < c.size(); ++i)
        result.push_back({ c[i - 1], c[i], 1.0 / (c[i] - c[i - 1]) });
    return result;
}

/** Mean of a frequency law over [a, b], by the midpoint rule. */
template <typename F>
double meanOver(F&& f, double a, double b)
{
    // Sampling the middle of each step suits a smoothly falling pitch, where taking either end of
    // the step would lean high or low.
    constexpr int kSteps = 256;
    double sum = 0;
    for (int i = 0; i < kSteps; ++i)
        sum += f(a + (b - a) * (i + 0.5) / kSteps);
    return sum / kSteps;
}
} // namespace

TEST(LayerVoices, BodyPitchSweepFollowsTheFormula)
{
    struct Case
    {
        float tune, penv, ptime;
        bool fixedNote;
        int note;
    };
    const Case cases[] = {
        { 48, 24, 32, true, 36 }, { 48, 0, 32, true, 36 }, { 60, 36, 10, true, 60 },
        { 45, 24, 32, false, 48 }, { 45, 24, 32, false, 24 },
    };
    constexpr int n = 24000;
    constexpr double kRelativeTolerance = 0.002;
    for (const auto& c : cases)
    {
        auto p = Params::defaults();
        p.fixedNote = c.fixedNote;
        // No drive, and a decay of 1.5 s against the 0.5 s rendered: the envelope stays positive
        // throughout, so the zero crossings are those of the sine alone.
        p.layers[0] = { c.tune, c.penv, c.ptime, 1.5f, 0, 0, 1.0f, 0, 0, false, false };
        auto engine = prepared();
        const auto out = render(engine, p, n, { { 0, c.note } });
        // Note 36 is the neutral pitch: 48 doubles the tune and 24 halves it, unless the note is
        // fixed.
        const double ratio = c.fixedNote ? 1.0 : std::pow(2.0, (c.note - 36) / 12.0);
        const auto measured = measuredPeriods(out.layer1, kRate);
        // Without enough periods the loop below would check little or nothing and still pass.
        ASSERT_GT(measured.size(), 10u);
        for (const auto& period : measured)
        {
            // Between two rising crossings the phase advances by one whole cycle, so the inverse
            // of the period equals the mean frequency over it, not the frequency at any one
            // instant.
            const double expected =
                meanOver([&](double t) { return bodyFrequency(p.layers[0], ratio, t); }, period.start, period.end);
            EXPECT_NEAR(period.hz, expected, kRelativeTolerance * expected) << "t=" << period.start;
        }
    }

    // The worked example: two octaves above at the start, 2^(2/e) times the tune after one time constant.
    const Params::Layer body { 48, 24, 32, 0.5f, 0, 0, 1, 0, 0, false, false };
    EXPECT_NEAR(bodyFrequency(body, 1, 0.032) / 48, std::pow(2.0, 2.0 * std::exp(-1.0)), 1e-9);
}

TEST(LayerVoices, BodyMatchesItsFormulaForEnvelopeDrivePhaseAndVolume)
{
    const Params::Layer cases[] = {
        { 48, 24, 32, 0.55f, 0.0f, 90, 0.85f, 0, 0, false, false },
        { 52, 30, 20, 0.33f, 0.8f, 0, 1.0f, 0, 0, false, false },
        { 40, 12, 60, 0.08f, 1.0f, 200, 1.25f, 0, 0, false, false },
        { 90, 48, 150, 2.5f, 0.3f, 360, 0.5f, 0, 0, false, false },
    };
    constexpr double kTolerance = 2e-5;
    for (const auto& body : cases)
    {
        auto p = Params::defaults();
        p.layers[0] = body;
        // 1.7 times the decay runs past the end of the fade at 1.6, so the silence after it is
        // compared too.
        const int n = static_cast<int>(1.7 * body.decay * kRate);
        auto engine = prepared();
        const auto out = render(engine, p, n, { { 0, 36 } });
        const auto model = bodyModel(body, 1.0, kRate, n);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(out.layer1[static_cast<size_t>(i)], model[static_cast<size_t>(i)], kTolerance)
                << "decay " << body.decay << " drive " << body.drive << " at sample " << i;
    }
}

TEST(LayerVoices, FirstSamplesStartFromTheEnvelopeFloors)
{
    // The plain per-sample formulas, which the engine's voice renders exactly (the reference tests).
    auto p = Params::defaults();
    talmo::reference::ReferenceEngine engine;
    engine.prepare(kRate, 512);
    talmo::reference::ReferenceEngine::Voice v;
    // No note-on starts this voice, so it is marked active by hand.
    v.active = true;
    float s[3];
    engine.renderVoice(v, p, 1.0f, s);

    const auto& l1 = p.layers[0];
    // At sample 0 the phase has already advanced by one step at the starting frequency, as in
    // bodyModel.
    const double phase1 = bodyFrequency(l1, 1, 0) / kRate;
    constexpr double kBodyFloor = 0.15;
    const double body = std::sin(kTwoPi * phase1 + l1.phase * kTwoPi / 360.0) * kBodyFloor;
    const double gd = 9.0 * l1.drive * l1.drive + 1.0;
    const double driven = std::tanh(gd * body) / std::tanh(gd) * std::pow(kBodyFloor, 0.55 * l1.drive) * l1.vol;
    EXPECT_NEAR(s[0], driven, 1e-6);
    EXPECT_NE(s[1], 0.0f);
    EXPECT_EQ(s[2], 0.0f) << "the top layer starts its attack from 0";

    // With the defaults' body (phase 90, no drive) the first sample is just below 0.15 x vol.
    p.layers[0].drive = 0;
    // A second voice is needed because v has already moved on by one sample.
    talmo::reference::ReferenceEngine::Voice w;
    engine.renderVoice(w, p, 1.0f, s);
    // With a phase of 90 degrees the sine becomes a cosine, and one step into the cycle that is
    // just under 1.
    EXPECT_NEAR(s[0] / p.layers[0].vol, kBodyFloor * std::cos(kTwoPi * phase1), 1e-7);
    EXPECT_LT(s[0] / p.layers[0].vol, kBodyFloor);
}

TEST(LayerVoices, EachLayerEndsAtItsFadeAndTheVoiceSixtyFourSamplesAfterTheLongest)
{
    struct Case
    {
        float d1, d2, d3;
    };
    // Each layer is the longest once: the ends are 0.48, 0.1 and 0.032 s, then 0.128, 0.2 and
    // 0.016 s, then 0.16, 0.1 and 0.24 s.
    const Case cases[] = { { 0.3f, 0.05f, 0.004f }, { 0.08f, 0.1f, 0.002f }, { 0.1f, 0.05f, 0.03f } };
    for (const auto& c : cases)
    {
        auto p = Params::defaults();
        p.layers[0].decay = c.d1;
        p.layers[1].decay = c.d2;
        p.layers[2].decay = c.d3;
        const double ends[3] = { 1.6 * c.d1, 2.0 * c.d2, 8.0 * c.d3 };
        const double longest = std::max({ ends[0], ends[1], ends[2] });
        // The 200 extra samples leave room for the 64 the voice runs on after its longest layer.
        const int n = static_cast<int>(longest * kRate) + 200;
        auto engine = prepared();
        const auto out = render(engine, p, n, { { 0, 36 } }, 1);
        const std::vector<float>* taps[3] = { &out.layer1, &out.layer2, &out.layer3 };
        for (size_t k = 0; k < 3; ++k)
        {
            // Rounding up and adding one allows for a sample of rounding at the end of the fade.
            const auto end = static_cast<size_t>(std::ceil(ends[k] * kRate)) + 1;
            for (size_t i = end; i < taps[k]->size(); ++i)
                ASSERT_EQ((*taps[k])[i], 0.0f) << "layer " << k + 1 << " at " << i;
            EXPECT_NE((*taps[k])[end - 10], 0.0f) << "layer " << k + 1 << " sounds until just before its end";
        }
        EXPECT_FALSE(engine.voices[0].active);
        // For the first case this is 0.48 x 48000 + 64 = 23104 samples.
        EXPECT_NEAR(engine.voices[0].age, longest * kRate + 64, 2.0);
    }
}

TEST(LayerVoices, NotePitchScalesEveryLayerUnlessTheNoteIsFixed)
{
    // A note an octave up renders the body at twice the frequency: the same waveform at half the time scale
    // only when the body's sweep is flat, so compare crossing frequencies instead.
    auto p = Params::defaults();
    p.layers[0].penv = 0;
    p.layers[0].decay = 1.5f;
    constexpr int n = 12000;
    auto measureBody = [&](bool fixedNote, int note) {
        p.fixedNote = fixedNote;
        auto engine = prepared();
        const auto f = measuredPeriods(render(engine, p, n, { { 0, note } }).layer1, kRate);
        // A period from the middle of the render stays clear of the attack.
        return f[f.size() / 2].hz;
    };
    const double base = measureBody(false, 36);
    EXPECT_NEAR(measureBody(false, 48) / base, 2.0, 0.01);
    EXPECT_NEAR(measureBody(false, 24) / base, 0.5, 0.01);
    EXPECT_NEAR(measureBody(true, 60) / base, 1.0, 0.01);

    // The top layer's noise filter and tone follow the note too: more energy moves up.
    auto zeroCrossings = [&](int note) {
        // Both lambdas share p, and the last measureBody call left the note fixed, which would
        // make both counts below the same pitch.
        p.fixedNote = false;
        p.layers[2].color = 1.0f;
        auto engine = prepared();
        const auto top = render(engine, p, 2000, { { 0, note } }).layer3;
        int count = 0;
        for (size_t i = 1; i < top.size(); ++i)
            count += (top[i - 1] < 0) != (top[i] < 0);
        return count;
    };
    // The factor 1.6 leaves a margin below the 2 that an octave would ideally give, since the
    // counts come from noise.
    EXPECT_GT(zeroCrossings(48), 1.6 * zeroCrossings(36));
}

TEST(LayerVoices, EveryTriggerGetsFreshNoiseEvenAfterPrepare)
{
    auto p = Params::defaults();
    p.layers[2].solo = true;
    constexpr int n = 1024;
    auto engine = prepared();
    const auto first = render(engine, p, n, { { 0, 36 } }).layer3;
    engine.prepare(kRate, 512);
    const auto afterPrepare = render(engine, p, n, { { 0, 36 } }).layer3;
    // A new engine starts its trigger count again; its match with the first render shows that the
    // noise depends on the count and not on chance.
    auto fresh = prepared();
    const auto again = render(fresh, p, n, { { 0, 36 } }).layer3;
    EXPECT_EQ(first, again) << "the same trigger count on a new engine gives the same noise";
    EXPECT_NE(first, afterPrepare) << "prepare does not rewind the trigger counter";
}
