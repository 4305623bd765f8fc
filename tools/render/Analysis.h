#pragma once

#include <optional>
#include <vector>

namespace talmo::cli
{

struct PitchReading
{
    double atMs = 0;
    std::optional<double> hz;
};

/** Levels are in dB; a silent signal gives minus infinity. */
struct Analysis
{
    double peakDbfs = 0;
    double truePeakDbtp = 0;
    double loudnessLufs = 0;   // integrated, EBU R 128 / ITU-R BS.1770 (gated)
    double loudnessRangeLu = 0;
    double lengthMs = 0;       // from the start until the output stays 60 dB below its peak
    std::vector<PitchReading> pitch;
};

constexpr double kPitchTimesMs[] = { 50.0, 100.0, 200.0 };
constexpr double kPitchWindowMs = 80.0;
constexpr double kLengthDropDb = -60.0;

/** Measures the channels (one or two, as written to the file; the first hit at sample 0). Loudness,
    range and true peak come from libebur128; the pitch readings from PitchEstimator on the channel
    average, in windows centred on the reading times. */
Analysis analyse(const std::vector<std::vector<float>>& channels, int sampleRate);

/** The channel average. */
std::vector<float> monoOf(const std::vector<std::vector<float>>& channels);

} // namespace talmo::cli
