#pragma once

#include "ChannelAverage.h"

#include <optional>
#include <string>
#include <vector>

namespace talmo::cli
{

struct PitchReading
{
    double atMs = 0;
    std::optional<double> hz;
};

/** A measure that can be undefined for a signal: then empty, with the reason. */
struct Measure
{
    std::optional<double> value;
    std::string undefinedBecause;
};

/** Levels are in dB; a silent signal gives minus infinity. */
struct Analysis
{
    double peakDbfs = 0;
    double truePeakDbtp = 0;
    Measure loudnessLufs;       // integrated, EBU R 128 / ITU-R BS.1770 (gated); needs one 400 ms block
    double maxMomentaryLufs = 0; // the loudest 400 ms window, the signal zero-padded at both ends
    Measure loudnessRangeLu;     // EBU Tech 3342; needs one 3 s window above the gate
    double lengthMs = 0;         // from the start until the output stays 60 dB below its peak
    std::vector<PitchReading> pitch;
};

constexpr double kPitchTimesMs[] = { 50.0, 100.0, 200.0 };
constexpr double kMomentarySeconds = 0.4;
constexpr double kShortTermSeconds = 3.0;
constexpr double kPitchWindowMs = 80.0;
constexpr double kLengthDropDb = -60.0;

/** Measures the channels (one or two, as written to the file; the first hit at sample 0). Integrated
    loudness and range come from libebur128, the momentary maximum from maxMomentaryLoudness, the true peak
    from TruePeak, the pitch readings from PitchEstimator on the channel average, in windows centred on the
    reading times. */
Analysis analyse(const std::vector<std::vector<float>>& channels, int sampleRate);

} // namespace talmo::cli
