#pragma once

#include <optional>
#include <vector>

namespace talmo::cli
{

/** The true (inter-sample) peak of a signal: its highest magnitude once reconstructed between the samples.
    The channel is oversampled kOversampling times with libsoxr's very-high-quality linear-phase filter (flat
    to within 0.01 dB up to 0.48 of the rate), with silence around it so the filter's ringing at the ends is
    included, and each local maximum of the oversampled signal is refined on the parabola through it and its
    neighbours. Within 0.01 dB for sines up to 0.45 of the rate at any phase. */
class TruePeak
{
public:
    static constexpr int kOversampling = 8;

    /** Linear peak of the channels (0 for silence). */
    static double of(const std::vector<std::vector<float>>& channels, int sampleRate);
};

/** Scales the channels so that their true peak lands on targetDbtp and returns the gain in dB; nothing, and
    the channels untouched, when they are silent. */
std::optional<double> normalizeTruePeak(std::vector<std::vector<float>>& channels, int sampleRate, double targetDbtp);

} // namespace talmo::cli
