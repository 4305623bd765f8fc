/*
 * Turns the audio thread's raw meter values into what the panel draws, in three steps per tick:
 * takeReadings empties the shared atomics, foldReadings merges the result into a MeterState, and
 * meterView derives a MeterView from that state. Fold before viewing, so that a hit or peak shows
 * in the same tick. The decay factors apply once per call, so the tick rate decides how fast
 * holds, needles and flash fall. Times are milliseconds and must come from one clock.
 */
#include "MeterLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talmo::panel
{

namespace
{
constexpr float kLoadDecay = 0.93f;
constexpr float kPeakDecay = 0.9f;
constexpr float kFlashDecay = 0.85f;
constexpr float kAudioThreshold = 1e-4f;
constexpr float kVuOffsetDb = 14.0f; // 0 VU = -14 dBFS RMS
constexpr float kVuRise = 0.35f;
constexpr float kVuFall = 0.12f;
constexpr float kVuLowest = -24.0f, kVuHighest = 6.0f;
constexpr float kRingRangeDb = 30.0f;
constexpr float kLoadFloorDb = -60.0f;
constexpr float kLedStep = 0.015f;

// Reading and clearing are one atomic step; a separate load and store could wipe out a peak
// written between them.
float exchangeZero(std::atomic<float>& field)
{
    return field.exchange(0.0f, std::memory_order_relaxed);
}

float clip01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

MeterReadings takeReadings(Meters& m)
{
    MeterReadings r;
    r.hitCount = m.hitCount.load(std::memory_order_relaxed);
    r.limiterLoad = exchangeZero(m.limiterLoad);
    r.outPeakL = exchangeZero(m.outPeakL);
    r.outPeakR = exchangeZero(m.outPeakR);
    exchangeZero(m.compReductionDb);
    exchangeZero(m.limiterReductionDb);
    r.layerPeaks = { exchangeZero(m.layerPeak1), exchangeZero(m.layerPeak2), exchangeZero(m.layerPeak3) };
    r.outRmsL = m.outRmsL.load(std::memory_order_relaxed);
    r.outRmsR = m.outRmsR.load(std::memory_order_relaxed);
    return r;
}

void foldReadings(MeterState& s, const MeterReadings& r, double now)
{
    // Compared for inequality, so several hits within one tick give a single flash and a wrapped
    // counter still registers.
    if (r.hitCount != s.lastHitCount)
    {
        s.lastHitCount = r.hitCount;
        s.lastHitMs = now;
        s.flash = 1.0f;
    }
    const float m = std::max(r.outPeakL, r.outPeakR);
    if (m > kAudioThreshold)
        s.lastAudioMs = now;
    s.loadHold = std::max(s.loadHold * kLoadDecay, r.limiterLoad);
    // A higher peak is taken at once, a lower one waits for the decay: a hold of 1.0 followed by a
    // peak of 0.5 gives 0.9.
    s.ringHold = std::max(s.ringHold * kPeakDecay, m);
    for (size_t k = 0; k < 3; ++k)
        s.layerPeakHold[k] = std::max(s.layerPeakHold[k] * kPeakDecay, r.layerPeaks[k]);

    const std::array<float, 2> rms { r.outRmsL, r.outRmsR };
    for (size_t k = 0; k < 2; ++k)
    {
        // The offset keeps log10 off zero: silence aims at about -106, an RMS of 0.2 at about 0
        // VU. From -24, one tick towards 0 VU rises by 0.35 * 24 to -15.6.
        const float x = rms[k] + 1e-6f;
        const float target = x > 1e-9f ? 20.0f * std::log10(x) + kVuOffsetDb : -166.0f;
        const float c = target > s.vuDb[k] ? kVuRise : kVuFall;
        s.vuDb[k] += (target - s.vuDb[k]) * c;
    }
}

MeterView meterView(MeterState& s, const Params& p, const PreviewLevels& preview, double now)
{
    MeterView v;
    for (size_t k = 0; k < 2; ++k)
        v.vuDb[k] = std::clamp(s.vuDb[k], kVuLowest, kVuHighest);

    const bool live = (now - s.lastAudioMs) < kLiveWindowMs;
    const bool anySolo = p.layers[0].solo || p.layers[1].solo || p.layers[2].solo;
    bool allAudible = !anySolo;
    for (size_t k = 0; k < 3; ++k)
    {
        const auto& layer = p.layers[k];
        allAudible = allAudible && !layer.mute;
        // Any solo overrides the mutes: a layer both soloed and muted counts as audible here,
        // while summed stays 0.
        const bool audible = anySolo ? layer.solo : !layer.mute;
        if (!audible)
            continue;
        const float pk = live ? s.layerPeakHold[k] : preview.layerPeaks[k];
        const float driven = (1.0f + 9.0f * layer.drive * layer.drive) * pk;
        // The lamp starts at a driven level of 1.6 and is full at 3.0. Drive 0.5 and peak 0.8 give
        // 3.25 * 0.8 = 2.6, so about 0.71.
        v.clip[k] = clip01((driven - 1.6f) / 1.4f + (pk > 0.99f ? 1.0f : 0.0f));
    }
    v.summed = allAudible ? 1.0f : 0.0f;

    const float load = live ? s.loadHold : preview.load;
    const float db = std::max(20.0f * std::log10(std::max(load, 1e-6f)), kLoadFloorDb);
    v.loadText = loadText(db);
    v.loadHot = db > 0.0f;
    v.lamp = clip01((db + 1.0f) / 3.0f);

    const float ring = (live ? s.ringHold : preview.ring) + 1e-6f;
    const float ringDb = ring > 1e-9f ? 20.0f * std::log10(ring) + kRingRangeDb : -150.0f;
    const float e = clip01(ringDb / kRingRangeDb);
    // Without this test the first LED, whose threshold is 0, would stay lit in silence.
    if (e > 0.001f)
        for (size_t i = 0; i < v.ring.size(); ++i)
            v.ring[i] = e >= static_cast<float>(i) / static_cast<float>(v.ring.size() - 1) ? 1.0f : 0.0f;

    v.odLed = p.odClip ? 1.0f : 0.0f;
    v.dirtLed = p.bcSoftclip ? 1.0f : 0.0f;
    v.limLed = p.lmSoftclip ? 1.0f : 0.0f;

    s.flash *= kFlashDecay;
    v.flash = s.flash;

    const float t = static_cast<float>((now - s.lastHitMs) / 1000.0);
    v.playhead = preview.seconds > t ? t / preview.seconds : -1.0f;
    return v;
}

juce::String loadText(float db)
{
    const float shown = db + 0.0f; // no negative zero
    char text[32];
    std::snprintf(text, sizeof text, "%s%.1f dB", shown >= 0.0f ? "+" : "", static_cast<double>(shown));
    return text;
}

bool ledLevelChanged(float shown, float level)
{
    // The second test lets a lamp go fully dark: from 0.01 to 0 is too small a step for the first.
    return std::abs(level - shown) > kLedStep || ((level == 0.0f) != (shown == 0.0f));
}

float vuNeedleDegrees(float vu)
{
    // Also keeps a negative base out of pow, which would give NaN.
    if (vu < -20.0f)
        return -48.0f;
    return 100.0f * std::pow((std::min(vu, 5.0f) + 20.0f) / 25.0f, 1.55f) - 48.0f;
}

} // namespace talmo::panel
