#pragma once

// One reference-kick search of the panel, run as talmo-render --match runs it, off the message thread.

#include "PresetData.h"
#include "ui/panel/RenderWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace talmo::panel
{

/** Reads and checks a reference file and searches for the closest sound on a thread of its own, whose
    niceness is raised by kNiceIncrement (the search's other threads inherit it), so that all cores search
    without taking the audio thread's time. One search at a time; destroying it stops the search and waits for
    its threads. Message thread, but for the worker it runs. */
class MatchRun
{
public:
    static constexpr int kNiceIncrement = 10;
    static constexpr const char* kThreadName = "talmo match"; // its search threads inherit it

    struct Outcome
    {
        juce::File reference;
        std::optional<std::map<std::string, float>> values; // the match; none when cancelled or failed
        juce::String failure;                                // as talmo-render words it; empty when none
        bool cancelled = false;
        double distance = 0, factoryDistance = 0; // dB, as talmo-render reports them
        juce::String factoryName;
    };

    /** done runs on the message thread once a search has ended, unless the run was destroyed first. */
    explicit MatchRun(std::function<void(const Outcome&)> done);

    /** Starts a search of the file with these presets as the factory library; false, starting nothing, while
        one runs. */
    bool start(const juce::File& reference, std::vector<PresetData> factory);

    /** Asks the running search to stop; it ends soon after with a cancelled outcome. */
    void cancel() { halt = true; }

    bool running() const { return worker.running(); }

    /** Of the running search: the part of the planned renders done, and the closest distance so far. */
    double fraction() const { return progressFraction.load(); }
    double bestDistance() const { return progressBest.load(); }

    /** The search's budget factor and thread count (0: one per core), as --match-effort and the cores give. */
    double effort = 1.0;
    int threads = 0;

private:
    void ended();

    std::function<void(const Outcome&)> done;
    Outcome outcome; // the worker's until it has ended
    std::atomic<bool> halt { false };
    std::atomic<double> progressFraction { 0 }, progressBest { 0 };
    RenderWorker worker { [this] { ended(); } };

    JUCE_DECLARE_NON_COPYABLE(MatchRun)
};

} // namespace talmo::panel
