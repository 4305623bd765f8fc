#pragma once

#include "PresetData.h"

#include <vector>

namespace talmo::render
{

/** One kick rendered offline from a preset, trimmed so that sample 0 is the hit. */
struct KickRender
{
    double sampleRate = 48000;
    std::vector<float> left, right;
};

/** What a render measures like. */
struct KickFigures
{
    float peakDb = -200;      // largest |sample| of either channel, dBFS
    float lengthMs = 0;       // from the hit to the last sample within 60 dB of the peak
    float bodyMs = 0;         // from the hit to the last sample within 20 dB of the peak
    float centroidHz = 0;     // magnitude-weighted mean frequency of the mono sum, 20 Hz .. 20 kHz
    float lowShare = 0;       // share of the mono energy below 150 Hz
    float rmsDb = -200;       // RMS of the mono sum over the first 300 ms, dBFS
    float tailDb = -200;      // RMS from 0.5 s to 2 s relative to the first 300 ms: reverb and echoes
    bool finite = true;       // no NaN or infinity anywhere
};

constexpr double kRenderSeconds = 4.0;
constexpr int kBlockSize = 512;

/** Renders one hit (note 36 at offset 0) of a preset through a fresh engine, block by block. */
KickRender renderPreset(const PresetData& preset, double sampleRate, double seconds = kRenderSeconds,
                        int blockSize = kBlockSize);

KickFigures measure(const KickRender& render);

/** The largest magnitude the output may reach: the limiter ceiling times the master gain. */
float outputLimit(const PresetData& preset);

/** RMS of the difference of two renders relative to the louder one's RMS (both stereo channels). */
double relativeDifference(const KickRender& a, const KickRender& b);

} // namespace talmo::render
