/*
 * Reduces rendered channels to one set of readings. The samples pass once through a libebur128
 * meter for gated loudness and range, while the momentary maximum, true peak and pitch come from
 * their own helpers. A plain scan finds the sample peak first, because the length measurement
 * takes its floor from it. There must be at least one channel, and the first one sets the frame
 * count for all of them.
 */
#include "Analysis.h"

#include "MomentaryLoudness.h"
#include "PitchEstimator.h"
#include "TruePeak.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace talmo::cli
{

namespace
{
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
constexpr size_t kChunkFrames = 4096;

// A gain of 0.5 gives about -6.02 dB; zero is caught before the logarithm.
double toDb(double gain)
{
    return gain > 0.0 ? 20.0 * std::log10(gain) : kMinusInfinity;
}

/** HUGE_VAL from libebur128 for a signal below the gate is minus infinity. */
double loudnessOrSilent(double value)
{
    return std::isfinite(value) ? value : kMinusInfinity;
}

struct EburDeleter
{
    // ebur128_destroy takes the address of the pointer and nulls it, which here is only the
    // by-value parameter.
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

using Meter = std::unique_ptr<ebur128_state, EburDeleter>;

Meter makeMeter(size_t channels, int sampleRate, int mode)
{
    return Meter(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate), mode));
}

/** Feeds frames [from, from + n) of the channels, zeros past their end, into a meter. */
void feed(ebur128_state* meter, const std::vector<std::vector<float>>& channels, size_t from, size_t n,
          std::vector<float>& interleaved)
{
    const size_t numChannels = channels.size(), frames = channels.front().size();
    // The caller owns this buffer, so its allocation is reused from chunk to chunk.
    interleaved.resize(n * numChannels);
    for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < numChannels; ++c)
            interleaved[i * numChannels + c] = from + i < frames ? channels[c][from + i] : 0.0f;
    ebur128_add_frames_float(meter, interleaved.data(), n);
}

} // namespace

Analysis analyse(const std::vector<std::vector<float>>& channels, int sampleRate)
{
    Analysis a;
    const size_t numChannels = channels.size();
    const size_t frames = channels.front().size();
    const double seconds = static_cast<double>(frames) / sampleRate;

    // Both modes are requested at creation because libebur128 answers the global loudness and
    // range queries only for a meter set up for them.
    const auto meter = makeMeter(numChannels, sampleRate, EBUR128_MODE_I | EBUR128_MODE_LRA);
    std::vector<float> interleaved;
    // The last chunk is cut to what is left, so no padding enters the gated figures: 10000 frames
    // go in as 4096, 4096 and 1808.
    for (size_t at = 0; at < frames; at += kChunkFrames)
        feed(meter.get(), channels, at, std::min(kChunkFrames, frames - at), interleaved);

    double loudness = 0, range = 0;
    ebur128_loudness_global(meter.get(), &loudness);
    ebur128_loudness_range(meter.get(), &range);
    if (seconds < kMomentarySeconds)
        a.loudnessLufs.undefinedBecause = "shorter than 400 ms";
    else
        a.loudnessLufs.value = loudnessOrSilent(loudness);
    // Too short is tested before silent, so a short silent signal reports its length as the
    // reason.
    if (seconds < kShortTermSeconds)
        a.loudnessRangeLu.undefinedBecause = "shorter than 3 s";
    else if (!std::isfinite(loudnessOrSilent(loudness)))
        a.loudnessRangeLu.undefinedBecause = "silent";
    else
        a.loudnessRangeLu.value = range;
    a.maxMomentaryLufs = maxMomentaryLoudness(channels, sampleRate);

    double peak = 0;
    for (const auto& c : channels)
        for (const float x : c)
            peak = std::max(peak, static_cast<double>(std::fabs(x)));
    a.peakDbfs = toDb(peak);
    a.truePeakDbtp = toDb(TruePeak::of(channels, sampleRate));

    // With a peak of 0.5 the floor is 0.0005.
    const double floor = peak * std::pow(10.0, kLengthDropDb / 20.0);
    size_t last = 0;
    // Each channel is searched from its end, and only down to the latest frame found so far, so
    // last ends as the frame count up to the final loud sample of either channel.
    for (size_t c = 0; c < numChannels; ++c)
        for (size_t i = frames; i > last; --i)
            if (std::fabs(channels[c][i - 1]) > floor)
            {
                last = i;
                break;
            }
    a.lengthMs = peak > 0.0 ? 1000.0 * static_cast<double>(last) / sampleRate : 0.0;

    const PitchEstimator pitch(monoOf(channels), sampleRate);
    for (const double ms : kPitchTimesMs)
    {
        // A time at or past the end still gets an entry, so pitch keeps one reading per listed
        // time, in order.
        if (ms / 1000.0 * sampleRate >= static_cast<double>(frames))
        {
            a.pitch.push_back({ ms, std::nullopt });
            continue;
        }
        // The 50 ms reading uses the window from 10 to 90 ms.
        const double start = (ms - 0.5 * kPitchWindowMs) / 1000.0;
        a.pitch.push_back({ ms, pitch.fundamental(start, kPitchWindowMs / 1000.0) });
    }
    return a;
}

} // namespace talmo::cli
