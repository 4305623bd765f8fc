#pragma once

#include "BandLevels.h"

#include <optional>
#include <vector>

namespace talmo::match
{

/** How far a kick sounds from a reference: third-octave band levels over 10 ms frames of the first seconds
    after each one's onset, both at the same integrated loudness first (EBU R 128, libebur128); the mean
    |level difference| in dB over the band-frames where the reference is above kFloorDbfs, each weighted by
    the reference's level above that floor. Built once per reference and rate; const calls are thread-safe. */
class KickDistance
{
public:
    static constexpr double kFloorDbfs = -60.0;
    static constexpr double kLoudnessLufs = -14.0; // both sides are set to it before the bands are compared
    static constexpr double kSpanDropDb = -60.0;   // the default span: until the reference stays this far below its peak
    static constexpr double kMaxDefaultSpanSeconds = 2.0;
    static constexpr double kMinLoudnessSeconds = 0.4; // one gating block; shorter spans are zero-padded

    /** The reference from its onset on; spanSeconds empty: the default span. */
    KickDistance(const std::vector<float>& reference, int sampleRate, std::optional<double> spanSeconds = std::nullopt);

    /** The distance in dB of a candidate (mono, at the reference's rate, its own onset found the same way). */
    double to(const std::vector<float>& candidate) const;
    double to(const float* candidate, size_t length) const;

    int sampleRate() const { return rate; }
    double spanSeconds() const { return frames * BandLevels::kFrameSeconds; }
    /** Samples a candidate needs after its onset. */
    size_t spanSamples() const;
    const BandLevels& referenceLevels() const { return levels; }

private:
    int rate;
    int frames;
    BandLevels levels; // at kLoudnessLufs
    std::vector<float> weights; // per band-frame, 0 where the reference is below the floor
    double weightSum = 0;
};

/** Integrated loudness (LUFS) of a mono signal, zero-padded to one gating block; -inf when silent. */
double loudnessOf(const float* mono, size_t length, int sampleRate);

} // namespace talmo::match
