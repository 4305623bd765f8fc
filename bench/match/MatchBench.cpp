// Time and memory of matching a 1 s reference (a rendered factory preset), on a given count of threads.
#include "AudioFile.h"
#include "KickMatch.h"
#include "TestKicks.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>

using namespace talmo::match;

namespace
{
constexpr int kRate = 48000;
constexpr double kReferenceSeconds = 1.0;
constexpr int kReferencePreset = 3;

// The reference is rendered before the timed loop, so only matchKick is measured.
void matchOneSecond(benchmark::State& state)
{
    const auto kick = kicks::factoryKicks(100)[kReferencePreset];
    auto reference = kicks::renderKick(kick.sound, kRate, kReferenceSeconds);
    // Cuts or pads with silence to exactly 48000 samples, whatever length the render returned.
    reference.resize(static_cast<size_t>(kReferenceSeconds * kRate), 0.0f);
    MatchRequest request;
    request.reference = reference;
    request.sampleRate = kRate;
    request.threads = static_cast<int>(state.range(0));
    MatchResult result;
    for (auto _ : state)
        result = matchKick(request);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["distance_dB"] = result.distance;
    state.counters["evaluations"] = result.evaluations;
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process so far, so the
    // second run can never show less than the first.
    state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
} // namespace

// Wall-clock time, since the work is spread over threads; one match per thread count.
BENCHMARK(matchOneSecond)->Arg(4)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
