// Wall-clock time of a whole factory kit export: 100 presets, 48 kHz, 24-bit, default length.
#include "KitExport.h"
#include "Progress.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <sstream>
#include <thread>

namespace
{
// Each iteration runs a whole export into the same temporary folder, which is chosen before the
// timed loop and deleted after it, so neither step counts towards the time.
void exportKit(benchmark::State& state)
{
    // Taking an unused name means the recursive delete cannot hit a folder that was there before.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("talmo-kit-bench", "", false);
    talmo::cli::KitRequest request;
    request.folder = folder.getFullPathName().toStdString();
    request.format = talmo::cli::SampleFormat::Int24;
    request.play.rate = 48000;
    request.threads = static_cast<int>(state.range(0));

    std::ostringstream quiet;
    for (auto _ : state)
    {
        talmo::cli::Progress progress(quiet, false);
        const auto result = talmo::cli::exportKit(request, progress, nullptr);
        benchmark::DoNotOptimize(result.files.data());
        // Drops the collected text so that it does not pile up over the iterations.
        quiet.str({});
    }
    folder.deleteRecursively();
    // An argument of 0 is reported as the hardware's thread count.
    state.counters["threads"] = static_cast<double>(state.range(0) > 0 ? state.range(0)
                                                                        : std::thread::hardware_concurrency());
    state.counters["presets"] = talmo::cli::kFactoryPrograms;
}
} // namespace

// 0 = one thread per core, as talmo-render runs; 1 = the serial baseline.
BENCHMARK(exportKit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    // Lives until main returns, so JUCE stays initialised throughout the runs.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
