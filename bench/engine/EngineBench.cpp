// Engine benchmarks. Each reports the real-time factor as the counter "x_realtime": seconds of audio rendered
// per second of CPU time.

#include "EngineTestSupport.h"
#include "KickEngine.h"
#include "StageSettings.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;

constexpr int kBlock = 512;

/** Every stage of the chain switched off or neutral. */
Params neutralChain()
{
    return talmo::test::neutralChain(Params::defaults());
}

void activate(Params& p, const char* stage) { talmo::test::stageSettings(stage).active(p); }

Params fullChain()
{
    auto p = neutralChain();
    for (const char* s : { "overdrive", "dirt", "rumble", "widener", "delay", "eq", "compressor", "limiter" })
        activate(p, s);
    return p;
}

/** Renders blocks of 512 at a rate; hits every `hitEvery` blocks (0: never) at the given offsets. */
void run(benchmark::State& state, const Params& p, double rate, int hitEvery, std::vector<MidiHit> hits,
         bool exactMath = false)
{
    KickEngine engine;
    engine.exactMath = exactMath;
    talmo::Meters meters;
    engine.meters = &meters;
    engine.prepare(rate, kBlock);
    std::vector<float> l(kBlock), r(kBlock);
    long blocks = 0;
    for (auto _ : state)
    {
        const bool hit = hitEvery > 0 && blocks % hitEvery == 0;
        engine.process(l.data(), r.data(), kBlock, p, hits.data(), hit ? static_cast<int>(hits.size()) : 0,
                       nullptr);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
        ++blocks;
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(blocks) * kBlock / rate, benchmark::Counter::kIsRate);
}

/** Blocks between hits so that a new kick starts every 0.4 s: with the default 0.55 s body one always sounds. */
int kickEvery(double rate) { return static_cast<int>(0.4 * rate / kBlock); }

void BM_FullChainKick(benchmark::State& state, double rate)
{
    run(state, fullChain(), rate, kickEvery(rate), { { 0, 36 } });
}

/** The same on the exact path (bit-identical to the plain transcription), for the ratio to the default. */
void BM_FullChainKickExact(benchmark::State& state, double rate)
{
    run(state, fullChain(), rate, kickEvery(rate), { { 0, 36 } }, true);
}

/** The full chain with the bit crusher on as well: ahead of it the engine renders with exact arithmetic. */
void BM_FullChainCrushedKick(benchmark::State& state)
{
    auto p = fullChain();
    activate(p, "crush");
    run(state, p, 48000, kickEvery(48000), { { 0, 36 } });
}

void BM_ThreeVoicesDelayRumble(benchmark::State& state, bool exactMath)
{
    auto p = neutralChain();
    activate(p, "delay");
    activate(p, "rumble");
    // Three hits per block, closer than the 4 ms retrigger fade: three voices sound all the time.
    run(state, p, 48000, 1, { { 0, 36 }, { 170, 38 }, { 340, 41 } }, exactMath);
}

void BM_Idle(benchmark::State& state) { run(state, neutralChain(), 48000, 0, {}); }

void BM_StageAlone(benchmark::State& state, const char* s)
{
    auto p = neutralChain();
    activate(p, s);
    run(state, p, 48000, kickEvery(48000), { { 0, 36 } });
}

void BM_VoiceOnly(benchmark::State& state) { run(state, neutralChain(), 48000, kickEvery(48000), { { 0, 36 } }); }
} // namespace

BENCHMARK_CAPTURE(BM_FullChainKick, 48k, 48000.0);
BENCHMARK_CAPTURE(BM_FullChainKick, 192k, 192000.0);
BENCHMARK_CAPTURE(BM_FullChainKickExact, 48k, 48000.0);
BENCHMARK_CAPTURE(BM_FullChainKickExact, 192k, 192000.0);
BENCHMARK(BM_FullChainCrushedKick);
BENCHMARK_CAPTURE(BM_ThreeVoicesDelayRumble, default, false);
BENCHMARK_CAPTURE(BM_ThreeVoicesDelayRumble, exact, true);
BENCHMARK(BM_Idle);
BENCHMARK(BM_VoiceOnly);
BENCHMARK_CAPTURE(BM_StageAlone, overdrive, "overdrive");
BENCHMARK_CAPTURE(BM_StageAlone, dirt, "dirt");
BENCHMARK_CAPTURE(BM_StageAlone, crush, "crush");
BENCHMARK_CAPTURE(BM_StageAlone, rumble, "rumble");
BENCHMARK_CAPTURE(BM_StageAlone, widener, "widener");
BENCHMARK_CAPTURE(BM_StageAlone, delay, "delay");
BENCHMARK_CAPTURE(BM_StageAlone, eq, "eq");
BENCHMARK_CAPTURE(BM_StageAlone, compressor, "compressor");
BENCHMARK_CAPTURE(BM_StageAlone, limiter, "limiter");
