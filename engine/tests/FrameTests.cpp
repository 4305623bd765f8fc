/*
 * Tests what surrounds the sound-shaping stages: which voice a hit takes, how long a retriggered
 * voice fades, hits at or past a block's end, layer selection, pan, meters, and what prepare and
 * reset clear. An engine must be prepared before it sounds; hits and parameters then go in with
 * each block, and the tests read back voices, counters, layer taps and an attached Meters object.
 * Blocks of one sample are used where the state right after a given sample matters.
 */
#include "EngineTestSupport.h"
#include "StageSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;
using namespace talmo::test;

namespace
{
constexpr double kRate = 48000.0;
// Must equal the engine's own retrigger fade: at 48 kHz it makes 192 samples.
constexpr float kFadeSeconds = 0.004f;

/** Number of samples a voice keeps sounding once its retrigger fade starts, in single precision. */
int fadeSampleCount(float sr)
{
    // Counted by repeated subtraction, because rounding can leave a tiny positive remainder and so
    // one more sample: 192 steps of 1/192 need not end at exactly 0.
    const float step = 1.0f / (sr * kFadeSeconds);
    float fade = 1.0f;
    int n = 0;
    while (fade > 0.0f)
    {
        fade -= step;
        ++n;
    }
    return n;
}

KickEngine prepared(double rate = kRate)
{
    KickEngine e;
    e.prepare(rate, 512);
    return e;
}
} // namespace

TEST(EngineFrame, LookaheadFollowsTheRateWithinItsLimits)
{
    struct Case
    {
        double rate;
        int lookahead;
    };
    // The lookahead is 1.5 ms in whole samples, held within 8 to 256: 44100 gives 66.15, so 66;
    // 192000 would give 288 and is held at 256; 1000 would give 1.5 and is raised to 8.
    const Case cases[] = { { 8000, 12 }, { 44100, 66 }, { 48000, 72 }, { 96000, 144 }, { 192000, 256 }, { 1000, 8 } };
    for (const auto& c : cases)
        EXPECT_EQ(prepared(c.rate).limiter.lookaheadSamples, c.lookahead) << c.rate;
}

TEST(EngineFrame, VoicesAreAllocatedInPoolOrderAndStolenByLowestFade)
{
    struct Case
    {
        const char* what;
        std::vector<MidiHit> hits;
        std::array<int, 3> notes; // note held by each voice afterwards
    };
    // Each hit starts the fade of the voices already sounding. In the third case voices 0 and 1
    // have both faded by one step at sample 1, so the tie goes to voice 0. In the last, at sample
    // 302, voice 1 has faded two steps, voice 0 one and voice 2 none, so voice 1 is taken.
    const Case cases[] = {
        { "free voices fill in pool order", { { 0, 40 }, { 10, 41 }, { 20, 42 } }, { 40, 41, 42 } },
        { "equal fades steal voice 0", { { 0, 40 }, { 0, 41 }, { 0, 42 }, { 0, 43 } }, { 43, 41, 42 } },
        { "a tie between voices 0 and 1 keeps the lower index", { { 0, 40 }, { 0, 41 }, { 0, 42 }, { 1, 43 } },
          { 43, 41, 42 } },
        // Voice 0 has ended by sample 300; voice 1 has faded longest when the last hit comes.
        { "the most faded voice is stolen", { { 0, 40 }, { 1, 41 }, { 300, 42 }, { 301, 43 }, { 302, 44 } },
          { 42, 44, 43 } },
    };
    for (const auto& c : cases)
    {
        auto engine = prepared();
        const int n = c.hits.back().offset + 1;
        render(engine, Params::defaults(), n, c.hits, 1);
        for (size_t v = 0; v < 3; ++v)
            EXPECT_EQ(engine.voices[v].note, c.notes[v]) << c.what << ", voice " << v;
    }
}

TEST(EngineFrame, RetriggerFadesTheOldVoiceOverFourMilliseconds)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto engine = prepared(rate);
        const auto p = Params::defaults();
        constexpr int kSecondHit = 1000;
        render(engine, p, kSecondHit, { { 0, 36 } });
        ASSERT_TRUE(engine.voices[0].active);

        MidiHit hit { 0, 36 };
        float l, r;
        // This block renders the new voice's first sample and the old one's first faded sample, so
        // the count starts at 1.
        engine.process(&l, &r, 1, p, &hit, 1, nullptr);
        EXPECT_EQ(engine.voices[1].age, 1.0) << "the new voice starts at the hit's sample";
        int sounding = 1;
        while (engine.voices[0].active && sounding < 10000)
        {
            engine.process(&l, &r, 1, p, nullptr, 0, nullptr);
            ++sounding;
        }
        const float sr = static_cast<float>(rate);
        EXPECT_EQ(sounding, fadeSampleCount(sr)) << rate;
        EXPECT_NEAR(sounding, sr * kFadeSeconds, 1.0) << rate;
    }
}

TEST(EngineFrame, HitsBeyondTheBlockSoundFromTheNextBlock)
{
    auto engine = prepared();
    const auto p = Params::defaults();
    constexpr int kBlock = 64;
    // Offset 74 in a block of 64. The surplus of 10 samples is dropped: the kick starts with the
    // next block and not 10 samples into it.
    const MidiHit late { kBlock + 10, 36 };
    std::vector<float> l(kBlock), r(kBlock), t1(kBlock);
    KickEngine::Taps taps { t1.data(), nullptr, nullptr };
    engine.process(l.data(), r.data(), kBlock, p, &late, 1, &taps);
    EXPECT_TRUE(engine.voices[0].active);
    EXPECT_EQ(engine.voices[0].age, 0.0);
    EXPECT_EQ(firstAbove(t1, 0.0f), -1) << "nothing sounds in the block itself";

    engine.process(l.data(), r.data(), kBlock, p, nullptr, 0, &taps);
    EXPECT_NE(t1[0], 0.0f) << "the kick starts at sample 0 of the next block";
}

TEST(EngineFrame, EmptyBlockStillTriggersItsHitsAndPublishes)
{
    auto engine = prepared();
    talmo::Meters meters;
    engine.meters = &meters;
    const MidiHit hits[] = { { 0, 36 }, { 5, 40 } };
    // With a length of 0 the output pointers may be null, and both offsets lie at or past the
    // block's end.
    engine.process(nullptr, nullptr, 0, Params::defaults(), hits, 2, nullptr);
    EXPECT_TRUE(engine.voices[0].active);
    EXPECT_GT(engine.voices[0].fadeStep, 0.0f) << "the second hit fades the first";
    EXPECT_TRUE(engine.voices[1].active);
    EXPECT_EQ(engine.voices[1].note, 40);
    EXPECT_EQ(meters.hitCount.load(), 2);
}

TEST(EngineFrame, MuteAndSoloSelectTheLayersInOutputTapsAndMeters)
{
    struct Case
    {
        std::array<bool, 3> mute, solo, heard;
    };
    // If any layer is soloed, the solo flags alone decide; otherwise each layer sounds unless
    // muted.
    const Case cases[] = {
        { { false, false, false }, { false, false, false }, { true, true, true } },
        { { true, false, false }, { false, false, false }, { false, true, true } },
        { { true, false, true }, { false, true, false }, { false, true, false } },
        { { false, true, false }, { false, true, false }, { false, true, false } }, // solo beats its own mute
        { { false, false, false }, { true, false, true }, { true, false, true } },
        { { true, true, true }, { false, false, false }, { false, false, false } },
    };
    constexpr int n = 2048;
    for (const auto& c : cases)
    {
        auto p = Params::defaults();
        for (size_t k = 0; k < 3; ++k)
        {
            p.layers[k].mute = c.mute[k];
            p.layers[k].solo = c.solo[k];
        }
        auto engine = prepared();
        talmo::Meters meters;
        engine.meters = &meters;
        const auto out = render(engine, p, n, { { 0, 36 } });
        const std::vector<float>* taps[3] = { &out.layer1, &out.layer2, &out.layer3 };
        const float peaks[3] = { meters.layerPeak1.load(), meters.layerPeak2.load(), meters.layerPeak3.load() };
        for (size_t k = 0; k < 3; ++k)
        {
            // With a threshold of 0 a single nonzero sample counts as heard, so an unheard layer
            // must be exactly silent.
            EXPECT_EQ(firstAbove(*taps[k], 0.0f) >= 0, c.heard[k]) << "tap of layer " << k + 1;
            EXPECT_EQ(peaks[k] > 0.0f, c.heard[k]) << "meter of layer " << k + 1;
        }
        const bool any = c.heard[0] || c.heard[1] || c.heard[2];
        EXPECT_EQ(firstAbove(out.left, 0.0f) >= 0, any);
    }
}

TEST(EngineFrame, PanIsConstantPowerWithUnityAtTheCentre)
{
    struct Case
    {
        float pan, left, right;
    };
    const float root2 = std::sqrt(2.0f);
    // The squares of both gains add up to 2 at each position: 2 + 0, 1 + 1 and 0 + 2.
    const Case cases[] = { { -1.0f, root2, 0.0f }, { 0.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, root2 } };
    constexpr float kHeadroom = 0.7f, kTolerance = 1e-6f;
    constexpr int n = 4096;
    for (const auto& c : cases)
    {
        auto p = neutralChain(Params::defaults());
        p.layers[1].solo = true;
        p.layers[1].pan = c.pan;
        auto engine = prepared();
        const auto out = render(engine, p, n, { { 0, 36 } });
        // At full pan one side is silent and firstAbove would give -1 for it, so the delay is
        // measured on a side that sounds.
        const auto& louder = c.left > 0 ? out.left : out.right;
        const int delay = firstAbove(louder, 0.0f) - firstAbove(out.layer2, 0.0f);
        ASSERT_GE(delay, 0);
        for (int i = 0; i + delay < n; ++i)
        {
            // The tap is taken before the headroom factor and the pan, so both are applied here to
            // predict the output.
            const float x = out.layer2[static_cast<size_t>(i)] * kHeadroom;
            ASSERT_NEAR(out.left[static_cast<size_t>(i + delay)], x * c.left, kTolerance) << c.pan << " @" << i;
            ASSERT_NEAR(out.right[static_cast<size_t>(i + delay)], x * c.right, kTolerance) << c.pan << " @" << i;
        }
    }
}

TEST(EngineFrame, LayerPeaksArePerVoiceMaximaAndAccumulateUntilRead)
{
    auto p = Params::defaults();
    p.layers[0].solo = true;
    constexpr int n = 4096;

    auto single = prepared();
    talmo::Meters one;
    single.meters = &one;
    const auto lone = render(single, p, n, { { 0, 36 } });

    auto doubled = prepared();
    talmo::Meters two;
    doubled.meters = &two;
    // Two voices with the same note start together; the second hit fades the first over 4 ms, so
    // the tap sums two nearly equal waves for a short time.
    const auto both = render(doubled, p, n, { { 0, 36 }, { 0, 36 } });

    float tapPeak = 0;
    for (float x : both.layer1)
        tapPeak = std::max(tapPeak, std::fabs(x));
    EXPECT_FLOAT_EQ(two.layerPeak1.load(), one.layerPeak1.load()) << "the meter sees the loudest single voice";
    EXPECT_GT(tapPeak, 1.5f * two.layerPeak1.load()) << "while the tap carries the sum of both voices";
    EXPECT_EQ(two.hitCount.load(), 2);

    // A quieter block does not lower a reading that nobody has taken yet.
    const float held = one.layerPeak1.load();
    render(single, p, 512, {});
    EXPECT_EQ(one.layerPeak1.load(), held);
    // Taking the reading sets it back to 0, so the next block leaves its own, lower peak of the
    // decaying kick.
    one.layerPeak1.exchange(0.0f);
    render(single, p, 512, {});
    EXPECT_LT(one.layerPeak1.load(), held);
}

TEST(EngineFrame, ProcessBeforePrepareRendersSilenceAndKeepsTheConstructedState)
{
    KickEngine engine;
    talmo::Meters meters;
    engine.meters = &meters;
    // Filled with ones, so silence can come only from process writing it.
    std::vector<float> l(256, 1.0f), r(256, 1.0f);
    const MidiHit hit { 0, 36 };
    engine.process(l.data(), r.data(), 256, Params::defaults(), &hit, 1, nullptr);
    EXPECT_EQ(firstAbove(l, 0.0f), -1);
    EXPECT_EQ(firstAbove(r, 0.0f), -1);
    EXPECT_FALSE(engine.voices[0].active);
    EXPECT_EQ(engine.sampleRate, 48000.0f);
    // The constructed lookahead is 64, while prepare at the same 48000 would set 72; the
    // difference shows that process did not prepare the engine itself.
    EXPECT_EQ(engine.limiter.lookaheadSamples, 64);
    EXPECT_EQ(meters.hitCount.load(), 0);
}

TEST(EngineFrame, PrepareSilencesEverythingButKeepsTheTriggerCounter)
{
    auto engine = prepared();
    // Both hits count, though the voices they started are cleared by prepare; reset, in contrast,
    // also zeroes the count.
    render(engine, Params::defaults(), 1000, { { 0, 36 }, { 10, 36 } });
    engine.prepare(kRate, 512);
    for (const auto& v : engine.voices)
        EXPECT_FALSE(v.active);
    EXPECT_EQ(engine.hitCounter, 2u);
}

TEST(EngineFrame, ResetRendersAsAFreshEngineWhateverTheLastRenderLeft)
{
    Params busy = Params::defaults();
    for (const auto& row : kStageSettings)
        row.active(busy);
    busy.stFeedback = 0.8f; // the delay still sounds at the reset
    for (const bool exact : { false, true })
    {
        SCOPED_TRACE(exact ? "exact path" : "default path");
        auto fresh = prepared();
        auto used = prepared();
        fresh.exactMath = used.exactMath = exact;
        // Longer than the delay's line, which then holds a sound in every slot.
        render(used, busy, 56000, { { 0, 36 }, { 9000, 48 }, { 55000, 40 } }, 333);
        used.reset();
        EXPECT_EQ(used.hitCounter, 0u);
        // Both engines now get the same hit and the same block sizes, and equality is exact, so a
        // leftover that alters even one bit shows.
        const auto a = render(fresh, busy, 12000, { { 0, 36 } });
        const auto b = render(used, busy, 12000, { { 0, 36 } });
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.right, b.right);
        EXPECT_EQ(a.layer3, b.layer3); // the noise is seeded by the count of hits
    }
}
