#pragma once

#include "Params.h"
#include "PresetData.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talmo::match
{

/** What to match and how hard to search. */
struct MatchRequest
{
    std::vector<float> reference; // mono, the whole file; its onset is found
    int sampleRate = 48000;
    std::optional<double> spanSeconds; // the compared seconds after the onset; empty: the distance's default
    int threads = 0;                   // 0: one per core
    double effort = 1.0;               // scales every evaluation budget
    std::vector<PresetData> factory;   // the presets to compare and start from; empty: the factory library
    bool judgeWhenCancelled = true;    // false: a cancelled search returns at once, its best not judged again
};

/** A moment of the search, for a progress display; called from the search's threads, one at a time. */
struct MatchProgress
{
    double fraction = 0;     // of the planned evaluations
    double bestDistance = 0; // dB, at the search rate
    int evaluations = 0;
};

using ProgressCallback = std::function<void(const MatchProgress&)>;

struct MatchResult
{
    Params sound;              // the match
    double distance = 0;       // dB, at the final rate
    int factoryIndex = -1;     // the closest factory preset at the final rate
    std::string factoryName;
    double factoryDistance = 0; // dB, at the final rate
    double startDistance = 0;   // dB at the search rate: the closest start (factory preset, measured body) before the search
    double searchDistance = 0;  // dB at the search rate after the search
    double spanSeconds = 0;     // compared after the onset
    int finalRate = 48000;
    int searchRate = 24000;
    std::optional<double> referenceHz, matchHz; // settled pitch, in the same window
    int evaluations = 0;
    bool cancelled = false; // stopped early: the best found until then
};

/** Searches TALMO's parameters for the sound closest to the reference (KickDistance). Steps: every factory
    preset is compared; the closest few become starts, each also with the body's pitch, sweep and decay
    measured from the reference (BodyEstimate) written over it, and each moved on the body and the levels
    alone by a short local search (NLopt BOBYQA); from the closest of them an evolution strategy
    (EvolutionSearch) moves the whole SearchSpace, wide and then narrow, at kSearchRate, with each
    generation spread over the threads; the switches are tried; local searches of finer steps polish its
    end; the closest few candidates, also retuned to the reference's settled pitch, are compared again at
    the reference's own rate, which picks the match (one whose settled pitch misses is picked only when
    clearly closer). When cancel becomes true the search stops and the best so far is the result (judged at
    the final rate unless the request says not to, for a caller that drops it). No JUCE
    and no file access: safe off the message thread. */
MatchResult matchKick(const MatchRequest& request, const ProgressCallback& progress = {},
                      const std::atomic<bool>* cancel = nullptr);

constexpr int kSearchRate = 24000;
constexpr int kMinFinalRate = 8000;
constexpr int kMaxFinalRate = 192000;

/** The rate the match is judged at: the reference's, or 48 kHz for a rate the engine does not run at. */
int finalRateFor(int referenceRate);

} // namespace talmo::match
