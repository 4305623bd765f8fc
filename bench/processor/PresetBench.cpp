#include "BankFixture.h"
#include "ParamTable.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace talmo::bench
{

void writeFullBank()
{
    TalmoAudioProcessor p;
    auto& m = p.presetManager;
    for (int slot = 0; slot < PresetManager::kNumUserSlots; ++slot)
    {
        PresetManager::Values values;
        const float fraction = static_cast<float>(slot) / PresetManager::kNumUserSlots;
        for (const auto& row : allParams())
            values[row.id] = row.minValue + (row.maxValue - row.minValue) * fraction;
        m.apply(values);
        m.storeUser(slot, "BENCH " + juce::String(slot));
    }
}

} // namespace talmo::bench

namespace
{
bool bankIsFull(const TalmoAudioProcessor& p)
{
    for (const auto& slot : p.presetManager.userSlots)
        if (slot.values.size() != talmo::allParams().size())
            return false;
    return true;
}

/** A processor as a host makes it: parameter tree, 100 factory presets, the full bank read, program 0 applied. */
void processorConstruction(benchmark::State& state)
{
    std::unique_ptr<TalmoAudioProcessor> p;
    for (auto _ : state)
    {
        p = std::make_unique<TalmoAudioProcessor>();
        benchmark::DoNotOptimize(p.get());
        state.PauseTiming();
        if (!bankIsFull(*p))
            state.SkipWithError("the bank file was not read in full");
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(processorConstruction)->Unit(benchmark::kMillisecond);

/** Writing all 100 filled slots to the bank file. */
void fullBankSave(benchmark::State& state)
{
    TalmoAudioProcessor p;
    if (!bankIsFull(p))
        state.SkipWithError("the bank file was not read in full");
    for (auto _ : state)
        p.presetManager.saveUserBank();
}
BENCHMARK(fullBankSave)->Unit(benchmark::kMillisecond);

/** The bank file alone: parse and read 100 slots into a preset manager (includes building the factory list). */
void bankRead(benchmark::State& state)
{
    TalmoAudioProcessor p;
    for (auto _ : state)
    {
        PresetManager m(p.apvts, PresetManager::presetFolder());
        benchmark::DoNotOptimize(m.userSlots.data());
    }
}
BENCHMARK(bankRead)->Unit(benchmark::kMillisecond);
} // namespace
