/*
 * Exercises the meter logic as plain functions, with no panel or audio running. Levels pass from
 * the shared talmo::Meters through takeReadings into a MeterReadings, foldReadings merges those
 * into the held values of a MeterState, and meterView turns the state, the parameters and the
 * preview levels into what is drawn. Time is a number of milliseconds handed in, so the tests step
 * it as they like without waiting. The MeterState is what carries over between ticks, and
 * meterView changes it too, by fading the flash, so the number and order of calls matter.
 */
#include "ui/panel/MeterLogic.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::panel;
using talmo::Params;

namespace
{
constexpr double kTick = 33.0;

// Level in dB to linear amplitude: 0 gives 1, -20 gives 0.1.
float dbfs(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

/** A state that has just seen audio at time now, so the display pass uses the held values. */
MeterState liveState(double now)
{
    MeterState s;
    s.lastAudioMs = now;
    return s;
}

int litRingLeds(const MeterView& v)
{
    int n = 0;
    for (const float led : v.ring)
        n += led > 0 ? 1 : 0;
    return n;
}
} // namespace

TEST(MeterReadingsTake, PeaksAreExchangedWithZeroRmsAndHitsAreRead)
{
    talmo::Meters m;
    m.layerPeak2 = 0.4f;
    m.limiterLoad = 1.2f;
    m.outPeakL = 0.5f;
    m.outPeakR = 0.7f;
    m.outRmsL = 0.2f;
    m.compReductionDb = 3;
    m.limiterReductionDb = 1;
    m.hitCount = 5;
    const auto r = takeReadings(m);
    EXPECT_EQ(r.layerPeaks[1], 0.4f);
    EXPECT_EQ(r.limiterLoad, 1.2f);
    EXPECT_EQ(r.outPeakR, 0.7f);
    EXPECT_EQ(r.outRmsL, 0.2f);
    EXPECT_EQ(r.hitCount, 5);
    // Reading a peak puts 0 in its place, so one tick's maximum isn't reported again in the next.
    // The RMS is a current level and hitCount a running total, so both stay as they are.
    for (const auto* field : { &m.layerPeak2, &m.limiterLoad, &m.outPeakL, &m.outPeakR, &m.compReductionDb,
                               &m.limiterReductionDb })
        EXPECT_EQ(field->load(), 0.0f) << "restarted for the next tick";
    EXPECT_EQ(m.outRmsL.load(), 0.2f);
    EXPECT_EQ(m.hitCount.load(), 5);
}

TEST(MeterRing, OneLedPerOneAndAHalfDbFromMinus30)
{
    struct Case
    {
        float db;
        int lit;
    };
    // LED i lights from -30 + 1.5 * i dB. At -15 dB that holds for i = 0 to 10, so 11 are lit; at
    // -29 dB for the first alone, and at 0 dB for 21.
    const Case cases[] = { { 0, 21 }, { -15, 11 }, { -1.5f, 20 }, { -29, 1 }, { -31, 0 }, { -90, 0 } };
    for (const auto& c : cases)
    {
        auto s = liveState(1000);
        s.ringHold = dbfs(c.db);
        const auto v = meterView(s, Params::defaults(), {}, 1000);
        EXPECT_EQ(litRingLeds(v), c.lit) << c.db << " dBFS";
        for (int i = 0; i < c.lit; ++i)
            EXPECT_EQ(v.ring[static_cast<size_t>(i)], 1.0f) << "lit from the lower left upwards";
    }
}

TEST(MeterLoad, ReadOutTextHotFlagAndLamp)
{
    struct Case
    {
        float load;
        const char* text;
        bool hot;
        float lamp;
    };
    // The lamp rises in a straight line from -1 dB to +2 dB, (dB + 1) / 3: 0 dB gives 1/3, +1.3 dB
    // gives 0.7667, and +2.5 dB is held at 1. A load of 0 has no logarithm and reads as -60.0 dB.
    const Case cases[] = {
        { 1.0f, "+0.0 dB", false, 1.0f / 3 }, { dbfs(1.3f), "+1.3 dB", true, 0.7666f },
        { dbfs(-4.7f), "-4.7 dB", false, 0 }, { 0.0f, "-60.0 dB", false, 0 },
        { dbfs(-1.0f), "-1.0 dB", false, 0 }, { dbfs(2.5f), "+2.5 dB", true, 1 },
    };
    for (const auto& c : cases)
    {
        auto s = liveState(1000);
        s.loadHold = c.load;
        const auto v = meterView(s, Params::defaults(), {}, 1000);
        EXPECT_EQ(v.loadText, c.text) << c.load;
        EXPECT_EQ(v.loadHot, c.hot) << c.load;
        EXPECT_NEAR(v.lamp, c.lamp, 1e-3f) << c.load;
    }
}

TEST(MeterFallback, PreviewValuesWhileNoAudioRanForOneAndAHalfSeconds)
{
    PreviewLevels preview;
    preview.ring = 1.0f;
    preview.load = dbfs(2.0f);
    preview.layerPeaks = { 1.0f, 1.0f, 1.0f };
    MeterState s; // held values all 0
    auto driven = Params::defaults();
    // Full drive on layer 1 makes its clip LED follow the preview's peak, which shows that the
    // layer peaks fall back to the preview like the ring and the load.
    driven.layers[0].drive = 1;
    const auto resting = meterView(s, driven, preview, 5000);
    EXPECT_EQ(litRingLeds(resting), 21);
    EXPECT_EQ(resting.loadText, "+2.0 dB");
    EXPECT_EQ(resting.clip[0], 1.0f);

    // A block of audio: live values for 1.5 s after the output was last above 1e-4.
    MeterReadings r;
    r.outPeakL = 0.001f;
    // Folding an output of 0.001 marks audio at 5000. That level is -60 dBFS, below the ring's
    // first LED, so 0 lit LEDs means live values and 21 means the preview. At exactly 1500 ms the
    // preview is back.
    foldReadings(s, r, 5000);
    EXPECT_EQ(litRingLeds(meterView(s, Params::defaults(), preview, 5000 + 1499)), 0);
    EXPECT_EQ(litRingLeds(meterView(s, Params::defaults(), preview, 5000 + 1500)), 21);

    r.outPeakL = 0.00009f; // below the audio threshold: does not count as audio
    MeterState quiet;
    foldReadings(quiet, r, 5000);
    EXPECT_EQ(litRingLeds(meterView(quiet, Params::defaults(), preview, 5000)), 21);
}

TEST(MeterHolds, DecayPerTickAndTakeNewMaxima)
{
    MeterState s;
    MeterReadings r;
    r.limiterLoad = 1.0f;
    r.outPeakR = 0.5f;
    r.layerPeaks = { 0.8f, 0, 0 };
    foldReadings(s, r, 0);
    // Empty readings, so the holds just decay: the load by a factor of 0.93, the ring and the
    // layer peaks by 0.9, as in 0.5 to 0.45.
    foldReadings(s, {}, kTick);
    EXPECT_FLOAT_EQ(s.loadHold, 0.93f);
    EXPECT_FLOAT_EQ(s.ringHold, 0.45f);
    EXPECT_FLOAT_EQ(s.layerPeakHold[0], 0.72f);
    r = {};
    // The ring holds the louder output side: the first peak came from the right, this one from the
    // left, and it replaces the decayed 0.405 at once.
    r.outPeakL = 0.9f;
    foldReadings(s, r, 2 * kTick);
    EXPECT_FLOAT_EQ(s.ringHold, 0.9f);
}

TEST(MeterVu, SmoothedRisingFasterThanFallingAndShownWithinItsScale)
{
    MeterState s;
    MeterReadings r;
    // 0 VU lies at -14 dBFS. The fold adds 1e-6 before taking the logarithm, so that silence has a
    // finite level, and it is subtracted here to land on 0.
    r.outRmsL = dbfs(-14.0f) - 1e-6f; // 0 VU
    foldReadings(s, r, 0);
    // The state starts at -24 and goes 0.35 of the way to a higher level in one tick: -24 + 8.4 =
    // -15.6.
    EXPECT_NEAR(s.vuDb[0], -24 + 24 * 0.35f, 1e-3f);
    r.outRmsL = 0;
    const float before = s.vuDb[0];
    foldReadings(s, r, kTick);
    // Silence counts as -120 + 14 = -106, and a fall covers 0.12 of the way: -15.6 - 10.85 =
    // -26.45. The stored value thus passes below the scale, and the limit is applied when it is
    // shown.
    EXPECT_NEAR(s.vuDb[0], before + (20 * std::log10(1e-6f) + 14 - before) * 0.12f, 1e-3f);
    EXPECT_EQ(meterView(s, Params::defaults(), {}, kTick).vuDb[0], -24.0f) << "shown no lower than -24";
    s.vuDb[1] = 11;
    EXPECT_EQ(meterView(s, Params::defaults(), {}, kTick).vuDb[1], 6.0f) << "shown no higher than +6";
}

TEST(MeterVu, NeedleAngleLaw)
{
    // The needle rests at -48 degrees up to -20 VU and stops at 52 from +5. Between them a dB is
    // wider towards the top: -20 to -10 covers 24.2 degrees, -10 to 0 covers 46.6.
    const std::pair<float, float> cases[] = { { -30, -48 },   { -20, -48 }, { -10, -23.8f }, { -3, 7.0f },
                                              { 0, 22.8f },   { 3, 39.9f }, { 5, 52 },       { 6, 52 } };
    for (const auto& [vu, degrees] : cases)
        EXPECT_NEAR(vuNeedleDegrees(vu), degrees, 0.06f) << vu;
}

TEST(MeterLamps, ClipLedsFollowDriveAndAudibilityAndSummedFollowsMuteAndSolo)
{
    struct Case
    {
        const char* what;
        bool mute1, solo2;
        float drive1;
        float peak1;
        float clip1, clip2, clip3, summed;
    };
    // Layers 2 and 3 fully driven at peak 1: lit whenever audible.
    const Case cases[] = {
        { "all audible, undriven layer 1 at 0.5", false, false, 0.0f, 0.5f, 0, 1, 1, 1 },
        { "drive 0.5 at peak 0.8: 2.6 driven", false, false, 0.5f, 0.8f, (3.25f * 0.8f - 1.6f) / 1.4f, 1, 1, 1 },
        { "undriven peak 1.0: a full step by itself", false, false, 0.0f, 1.0f, 1.0f - 0.6f / 1.4f, 1, 1, 1 },
        { "layer 1 muted", true, false, 1.0f, 1.0f, 0, 1, 1, 0 },
        { "layer 2 soloed", false, true, 1.0f, 1.0f, 0, 1, 0, 0 },
    };
    for (const auto& c : cases)
    {
        auto p = Params::defaults();
        p.layers[0].mute = c.mute1;
        p.layers[1].solo = c.solo2;
        p.layers[0].drive = c.drive1;
        p.layers[1].drive = p.layers[2].drive = 1;
        auto s = liveState(0);
        s.layerPeakHold = { c.peak1, 1.0f, 1.0f };
        const auto v = meterView(s, p, {}, 0);
        EXPECT_NEAR(v.clip[0], c.clip1, 1e-5f) << c.what;
        EXPECT_EQ(v.clip[1], c.clip2) << c.what;
        EXPECT_EQ(v.clip[2], c.clip3) << c.what;
        EXPECT_EQ(v.summed, c.summed) << c.what;
    }
}

TEST(MeterLamps, SectionLampsFollowTheClipSwitchesWithoutAudio)
{
    auto p = Params::defaults();
    p.odClip = true;
    p.bcSoftclip = false;
    p.lmSoftclip = true;
    // No audio has been folded in, so these lamps can come from the switches alone: odClip lights
    // odLed, bcSoftclip dirtLed and lmSoftclip limLed.
    MeterState s;
    const auto v = meterView(s, p, {}, 0);
    EXPECT_EQ(v.odLed, 1.0f);
    EXPECT_EQ(v.dirtLed, 0.0f);
    EXPECT_EQ(v.limLed, 1.0f);
}

TEST(MeterFlash, HitFlashesAndPlayheadSweepsThePreviewedKick)
{
    PreviewLevels preview;
    preview.seconds = 0.5f;
    MeterState s;
    MeterReadings r;
    double now = 10000;
    float lowest = 1;
    for (int tick = 0; tick < 60; ++tick, now += kTick)
    {
        // A new hit is known by the count having changed since the last fold; six ticks of 33 ms
        // make 198 ms between hits.
        if (tick % 6 == 0) // a note every ~200 ms
            ++r.hitCount;
        foldReadings(s, r, now);
        const auto v = meterView(s, Params::defaults(), preview, now);
        if (tick % 6 == 0)
        {
            // The fold sets the flash to 1 and meterView multiplies it by 0.85 before showing it,
            // so 1 itself is not seen.
            EXPECT_FLOAT_EQ(v.flash, 0.85f) << "the first flash shown after a hit";
            EXPECT_EQ(v.playhead, 0.0f) << "restarts at each hit";
        }
        if (tick > 0)
            lowest = std::min(lowest, v.flash);
    }
    // Six views pass from one hit to the next, and 0.85 to the sixth is 0.377, so the flash stays
    // visible through a steady run of notes.
    EXPECT_GT(lowest, 0.3f);

    // No more hits: the playhead runs through the previewed length, then disappears; the flash fades.
    const double hit = s.lastHitMs;
    // The playhead is the time since the hit over the preview's 0.5 s: 250 ms is halfway, and from
    // 500 ms on -1 means that none is drawn.
    EXPECT_NEAR(meterView(s, Params::defaults(), preview, hit + 250).playhead, 0.5f, 1e-5f);
    EXPECT_EQ(meterView(s, Params::defaults(), preview, hit + 500).playhead, -1.0f);
    MeterState fading;
    fading.flash = 1;
    int passes = 0;
    float flash = 1;
    do
    {
        // Each view fades the state it is given, so no fold is needed between passes: 0.85 to the
        // 28th is 0.0106 and to the 29th 0.0090.
        flash = meterView(fading, Params::defaults(), preview, 0).flash;
        ++passes;
    } while (flash >= 0.01f);
    EXPECT_EQ(passes, 29) << "below 0.01 after 29 ticks";
}

TEST(MeterLamps, ChangeRule)
{
    struct Case
    {
        float shown, level;
        bool changed;
    };
    // A step of 0.02 counts as a change and 0.01 does not, but going to or from 0 counts however
    // small the step, so that an LED goes fully dark.
    const Case cases[] = { { 0.5f, 0.51f, false }, { 0.5f, 0.52f, true }, { 0, 0.001f, true },
                           { 0.001f, 0, true },    { 0, 0, false },       { 1, 1, false } };
    for (const auto& c : cases)
        EXPECT_EQ(ledLevelChanged(c.shown, c.level), c.changed) << c.shown << " -> " << c.level;
}
