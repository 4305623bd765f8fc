#include "../processor/ProcessorTestSupport.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace talmo::test;

// One thread plays the audio callback while another automates everything a host or the editor
// can change. Run under ThreadSanitizer this shows that only atomics cross between the two.
TEST(Automation, ParametersProgramsAndStateChangeWhileAudioRuns)
{
    constexpr int kEdits = 400;
    auto p = preparedProcessor(kRate, kBlock);
    juce::MemoryBlock state;
    p->getStateInformation(state);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        long n = 0;
        while (!stop.load())
        {
            midi.clear();
            if (n % 8 == 0)
                midi.addEvent(noteOn(1, 36), static_cast<int>(n % kBlock));
            p->processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                if (!std::isfinite(buffer.getMagnitude(ch, 0, kBlock)))
                    finite = false;
            blocks = ++n;
        }
    });

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto& table = talmo::allParams();
    for (int edit = 0; edit < kEdits; ++edit)
    {
        for (const auto& row : table)
            param(*p, row.id).setValueNotifyingHost(unit(rng));
        if (edit % 10 == 0)
            p->setCurrentProgram(static_cast<int>(rng() % 200));
        if (edit % 25 == 0)
            p->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        if (edit % 50 == 0)
            p->triggerRequested = true;
        p->meters.outPeakL.exchange(0.0f);
        p->meters.hitCount.load();
        std::this_thread::yield();
    }
    // Let the audio thread run a little longer than the edits, then stop it.
    const long seen = blocks.load();
    while (blocks.load() < seen + 10)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_GT(blocks.load(), 10);
}
