// The audio callback as a host runs it: processBlock with the real parameter tree, program 0, 48 kHz.
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kKickPeriod = 12000; // a note-on every 0.25 s: a kick is always sounding
constexpr int kSilentLead = 5 * 48000;

/** A prepared processor and the host's buffers for one block size; retriggers a kick every kKickPeriod. */
struct Host
{
    explicit Host(int blockSize) : block(blockSize), buffer(2, blockSize)
    {
        processor->prepareToPlay(kRate, blockSize);
        midi.ensureSize(64);
    }

    void run(bool kicks)
    {
        if (kicks && untilKick < block)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), untilKick);
        untilKick = untilKick < block ? untilKick + kKickPeriod - block : untilKick - block;
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }

    std::unique_ptr<TalmoAudioProcessor> processor = std::make_unique<TalmoAudioProcessor>();
    int block;
    int untilKick = 0;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void reportRealTime(benchmark::State& state, int blockSize)
{
    state.counters["xRealTime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSize / kRate, benchmark::Counter::kIsRate);
}

/** A kick always sounding, at the block size of the argument. */
void processorPlaying(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    Host host(blockSize);
    for (auto _ : state)
        host.run(true);
    reportRealTime(state, blockSize);
}
BENCHMARK(processorPlaying)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(512)->Arg(2048);

/** One kick, then 5 s without notes before the timing starts. */
void processorSilent(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    Host host(blockSize);
    host.run(true);
    for (int done = blockSize; done < kSilentLead; done += blockSize)
        host.run(false);
    for (auto _ : state)
        host.run(false);
    reportRealTime(state, blockSize);
}
BENCHMARK(processorSilent)->Arg(64)->Arg(512);

/** The same silence through the engine alone, with program 0's values: what is left is the processor's own. */
void engineSilent(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    TalmoAudioProcessor processor;
    const auto params = processor.snapshot();
    talmo::KickEngine engine;
    talmo::Meters meters;
    engine.meters = &meters;
    engine.prepare(kRate, blockSize);
    std::vector<float> l(static_cast<size_t>(blockSize)), r(l.size());
    const talmo::MidiHit kick { 0, 36 };
    engine.process(l.data(), r.data(), blockSize, params, &kick, 1, nullptr);
    for (int done = blockSize; done < kSilentLead; done += blockSize)
        engine.process(l.data(), r.data(), blockSize, params, nullptr, 0, nullptr);
    for (auto _ : state)
    {
        engine.process(l.data(), r.data(), blockSize, params, nullptr, 0, nullptr);
        benchmark::DoNotOptimize(l.data());
    }
    reportRealTime(state, blockSize);
}
BENCHMARK(engineSilent)->Arg(64)->Arg(512);

/** A kick always sounding while the host moves a knob (layer 1's tune) between every two blocks. */
void processorParameterEveryBlock(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    Host host(blockSize);
    auto* tune = host.processor->apvts.getParameter("l1_tune");
    float value = 0.4f;
    for (auto _ : state)
    {
        value = value < 0.6f ? value + 0.001f : 0.4f;
        tune->setValueNotifyingHost(value); // as the LV2 wrapper applies a host's value
        host.run(true);
    }
    reportRealTime(state, blockSize);
}
BENCHMARK(processorParameterEveryBlock)->Arg(64);

/** The block holding a note-on at block 64, a kick always sounding: its mean and slowest cost, the risk of a
    dropout. Each iteration plays one kick period. */
void processorNoteOnBlock(benchmark::State& state)
{
    constexpr int kBlockSize = 64;
    Host host(kBlockSize);
    double slowest = 0, total = 0;
    long kicks = 0;
    for (auto _ : state)
        for (int done = 0; done < kKickPeriod; done += kBlockSize)
        {
            const bool kick = host.untilKick < kBlockSize;
            const double start = threadSeconds();
            host.run(true);
            if (!kick)
                continue;
            const double took = threadSeconds() - start;
            slowest = std::max(slowest, took);
            total += took;
            ++kicks;
        }
    state.counters["slowestUs"] = slowest * 1e6;
    state.counters["meanUs"] = kicks > 0 ? total / static_cast<double>(kicks) * 1e6 : 0.0;
}
BENCHMARK(processorNoteOnBlock)->Unit(benchmark::kMillisecond);

/** Cost per block against block size, a kick always sounding: the least-squares line's intercept is the fixed
    cost of a call and its slope the cost of a sample. Each iteration plays one second at every size. */
void processorFixedCost(benchmark::State& state)
{
    const std::vector<int> sizes { 16, 32, 64, 128, 512 };
    std::vector<std::unique_ptr<Host>> hosts;
    for (int n : sizes)
        hosts.push_back(std::make_unique<Host>(n));
    std::vector<double> seconds(sizes.size(), 0.0), blocks(sizes.size(), 0.0);
    for (auto _ : state)
        for (size_t k = 0; k < sizes.size(); ++k)
        {
            const int count = static_cast<int>(kRate) / sizes[k];
            const double start = threadSeconds();
            for (int b = 0; b < count; ++b)
                hosts[k]->run(true);
            seconds[k] += threadSeconds() - start;
            blocks[k] += count;
        }

    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double m = static_cast<double>(sizes.size());
    for (size_t k = 0; k < sizes.size(); ++k)
    {
        const double x = sizes[k];
        const double y = seconds[k] / blocks[k];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    state.counters["fixedUs"] = (sy - slope * sx) / m * 1e6;
    state.counters["perSampleNs"] = slope * 1e9;
}
BENCHMARK(processorFixedCost)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
