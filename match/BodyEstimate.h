#pragma once

#include <optional>
#include <vector>

namespace talmo::match
{

/** What the reference says of the body (layer 1) directly: its settled pitch, the sweep down to it and how
    fast its low end decays. The search starts from these instead of finding them. */
struct BodyEstimate
{
    std::optional<double> settledHz;
    std::optional<double> penvSemitones;
    std::optional<double> ptimeMs;
    std::optional<double> decaySeconds;
};

/** Where a kick's pitch has settled: from half its length (within kLengthDropDb of the peak) on, for
    kWindowShare of that length (at least kMinWindowSeconds). Reference and match are read in the same window. */
struct SettledPitchWindow
{
    static constexpr double kLengthDropDb = -40.0;
    static constexpr double kStartShare = 0.5;
    static constexpr double kWindowShare = 0.3;
    static constexpr double kMinWindowSeconds = 0.04;

    double startSeconds = 0;
    double lengthSeconds = 0;

    static SettledPitchWindow of(const std::vector<float>& fromOnset, int sampleRate);
};

/** The fundamental in the window, by the renderer's pitch estimator. */
std::optional<double> settledPitch(const std::vector<float>& fromOnset, int sampleRate, const SettledPitchWindow& window);

/** Reads the pitch trajectory in short windows and fits f(t) = f0 2^(d e^(-t / T)) to it (the body's sweep),
    and takes the decay from the time the low bands fall 26 dB below their loudest (where the body's envelope
    e^(-3 (t / decay)^1.6) is). Each part is empty when the signal does not show it. */
BodyEstimate estimateBody(const std::vector<float>& fromOnset, int sampleRate);

} // namespace talmo::match
