// The LV2 bundle as a host runs it: instantiated through liblilv with the features it requires, 48 kHz, the
// thread's CPU time of run() alone (the host's atom writing and reading stay outside the timing).
#include "../../tests/lv2/Lv2Host.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kKickPeriod = 12000; // a note-on every 0.25 s: a kick is always sounding
constexpr int kSilentLead = 5 * 48000;

/** The bundle built beside this program, or the one TALMO_BENCH_LV2_BUNDLE names (another build's, to compare). */
std::string bundlePath()
{
    const char* other = std::getenv("TALMO_BENCH_LV2_BUNDLE");
    return other != nullptr && *other != '\0' ? std::string(other) + "/" : std::string(TALMO_LV2_BUNDLE);
}

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/** An instance at one block size (also its maximum), retriggering a kick every kKickPeriod when asked. */
struct Instance
{
    explicit Instance(int blockSize) : block(blockSize)
    {
        ok = host.found() && host.instantiate(kRate, blockSize);
    }

    /** One block; returns the CPU seconds of run() alone. */
    double run(bool kicks)
    {
        if (kicks && untilKick < block)
            host.noteOn(untilKick, 36);
        untilKick = untilKick < block ? untilKick + kKickPeriod - block : untilKick - block;
        host.writeInput();
        const double start = threadSeconds();
        host.runPlugin(block);
        const double took = threadSeconds() - start;
        host.readOutput();
        return took;
    }

    talmo::test::Lv2Host host { bundlePath(), TALMO_LV2_URI };
    int block;
    int untilKick = 0;
    bool ok = false;
};

void timeBlocks(benchmark::State& state, Instance& instance, bool kicks)
{
    double timed = 0;
    for (auto _ : state)
    {
        const double took = instance.run(kicks);
        timed += took;
        state.SetIterationTime(took);
    }
    const double audio = static_cast<double>(state.iterations()) * instance.block / kRate;
    state.counters["xRealTime"] = timed > 0 ? audio / timed : 0.0;
}

/** A kick always sounding, at the block size of the argument. */
void lv2Playing(benchmark::State& state)
{
    Instance instance(static_cast<int>(state.range(0)));
    if (!instance.ok)
    {
        state.SkipWithError("the bundle does not instantiate");
        return;
    }
    timeBlocks(state, instance, true);
}
BENCHMARK(lv2Playing)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(2048)->UseManualTime();

/** One kick, then 5 s without notes before the timing starts. */
void lv2Silent(benchmark::State& state)
{
    Instance instance(static_cast<int>(state.range(0)));
    if (!instance.ok)
    {
        state.SkipWithError("the bundle does not instantiate");
        return;
    }
    instance.run(true);
    for (int done = instance.block; done < kSilentLead; done += instance.block)
        instance.run(false);
    timeBlocks(state, instance, false);
}
BENCHMARK(lv2Silent)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(2048)->UseManualTime();
} // namespace
