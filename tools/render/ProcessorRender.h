#pragma once

#include <atomic>
#include <optional>
#include <vector>

class TalmoAudioProcessor;

namespace talmo::cli
{

constexpr int kRenderBlock = 512;

/** What to play: note-ons at times in seconds, and how long to record. */
struct PlayRequest
{
    int rate = 48000;
    int note = 36;
    std::vector<double> hits { 0.0 };
    std::optional<double> seconds; // empty: the tail rule decides
    bool exactMath = false;        // render with the engine's exact arithmetic; else its default
};

struct StereoRender
{
    int rate = 48000;
    std::vector<float> left, right;
};

/** Plays the hits through the processor's audio callback in blocks of kRenderBlock, as a host does
    offline, and returns the output from the first hit on: the reported latency is cut from the front.
    The processor must be fresh (its engine not yet run). Throws the interruption error when cancel
    becomes true. */
StereoRender playHits(TalmoAudioProcessor& processor, const PlayRequest& request,
                      const std::atomic<bool>* cancel = nullptr);

/** Hit positions in samples from the first hit, ascending. */
std::vector<long long> hitSamples(const std::vector<double>& hits, int rate);

} // namespace talmo::cli
