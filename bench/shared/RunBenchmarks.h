#pragma once

// The main of every benchmark program that runs the plug-in's code: a temporary HOME, so no user bank
// is read or written, and the framework set up around the run.
#include "../../tests/TemporaryHome.h"
#include "BenchmarkMain.h"

#include <juce_events/juce_events.h>

namespace talmo::bench
{

/** Runs the benchmarks named on the command line; prepare runs first, inside the framework's lifetime. */
template <typename Prepare>
int runBenchmarks(int argc, char** argv, const char* homeTag, Prepare&& prepare)
{
    const talmo::test::TemporaryHome home(homeTag);
    if (!home.ok())
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    prepare();
    return benchmarkMain(argc, argv);
}

} // namespace talmo::bench
