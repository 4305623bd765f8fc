#pragma once

#include "Meters.h"
#include "Params.h"
#include "ui/PanelLayout.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** The panel's metering as plain values: the readings taken from the processor's meter block, the held and
    smoothed state between timer ticks, and what the needles, lamps, ring and screens show after a pass. */
namespace talmo::panel
{

inline constexpr double kLiveWindowMs = 1500.0;

/** One tick's readings of the meter block. */
struct MeterReadings
{
    std::array<float, 3> layerPeaks {};
    float limiterLoad = 0;
    float outPeakL = 0, outPeakR = 0;
    float outRmsL = 0, outRmsR = 0;
    int32_t hitCount = 0;
};

/** Takes the maxima since the previous call (exchanging them, and the gain reductions, with 0) and reads the
    RMS values and the hit counter. The only reader of the audio thread's meter block. */
MeterReadings takeReadings(Meters& meters);

/** Held and smoothed meter values between ticks. */
struct MeterState
{
    std::array<float, 2> vuDb { -24.0f, -24.0f };
    float loadHold = 0;
    float ringHold = 0;
    std::array<float, 3> layerPeakHold {};
    float flash = 0;
    double lastHitMs = -1e9;
    double lastAudioMs = -1e9;
    int32_t lastHitCount = 0;
};

/** The levels of the last preview render, shown while no audio runs. */
struct PreviewLevels
{
    float load = 0;
    float ring = 0;
    std::array<float, 3> layerPeaks {};
    float seconds = 0.5f;
};

/** What the meters show after one pass. */
struct MeterView
{
    std::array<float, 2> vuDb {};                                // needle values, VU dB within -24 ... +6
    std::array<float, ui::layout::kLayerClipLampCount> clip {};  // clip lamps of the layers
    float summed = 0;                                            // all three layers audible
    juce::String loadText;                                       // limiter-load read-out
    bool loadHot = false;                                        // read-out above 0 dB
    float lamp = 0;                                              // limiter-load lamp
    std::array<float, ui::layout::kRingLedCount> ring {};        // output ring, 0 or 1 each
    float odLed = 0, dirtLed = 0, limLed = 0;
    float flash = 0;     // hit flash of the screens
    float playhead = -1; // main display playhead, -1 for none
};

/** Folds one tick's readings into the state at time now (ms): hit flash, holds, VU smoothing. */
void foldReadings(MeterState& state, const MeterReadings& readings, double nowMs);

/** The display pass at time now: live values for 1.5 s after audio was last seen, the preview's otherwise.
    Decays the flash by one tick. */
MeterView meterView(MeterState& state, const Params& p, const PreviewLevels& preview, double nowMs);

/** "+1.3 dB", "+0.0 dB", "-4.7 dB" for a level in dB. */
juce::String loadText(float db);

/** The lamps' change rule: a new level is taken when it moved by more than 0.015, or when exactly one of the
    two is 0. */
bool ledLevelChanged(float shown, float level);

/** Needle angle in degrees from straight up, clockwise, for a VU reading. */
float vuNeedleDegrees(float vu);

} // namespace talmo::panel
