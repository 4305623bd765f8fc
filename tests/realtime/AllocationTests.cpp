/*
 * Plays thousands of blocks of random length and requires that processBlock neither allocates nor
 * takes a mutex on the calling thread. Notes, controllers and parameter changes are prepared
 * first; a Watch then covers the processBlock call alone, and its counts are added to a running
 * total. The first test shows that the counters do count, since blind counters would also report
 * zero.
 */
#include "../processor/ProcessorTestSupport.h"
#include "Interpose.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <random>

using namespace talmo::test;

TEST(RealTime, CountersSeeAllocationsAndLocks)
{
    std::mutex m;
    const Watch w;
    int* volatile p = new int(1); // volatile: the pair must not be optimised away
    delete p;
    void* volatile q = std::malloc(16);
    std::free(q);
    {
        const std::lock_guard<std::mutex> lock(m);
    }
    const juce::CriticalSection section;
    {
        const juce::ScopedLock lock(section);
    }
    // The expected two allocations are the new and the malloc, as releasing memory is not counted.
    // The two locks are the std::mutex and the CriticalSection. Creating the section adds nothing,
    // because only lock calls count.
    const auto seen = w.counts();
    EXPECT_EQ(seen.allocations, 2);
    EXPECT_EQ(seen.locks, 2);
}

TEST(RealTime, ProcessBlockAllocatesAndLocksNothing)
{
    constexpr int kMaxBlock = 1024;
    constexpr int kBlocks = 4000;
    constexpr int kBlocksPerNote = 7;
    constexpr int kBlocksPerParameterChange = 5;
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(20261230);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> blockSize(1, kMaxBlock);
    const auto& table = talmo::allParams();

    for (const int channels : { 2, 1 })
    {
        auto p = preparedProcessor(kRate, kMaxBlock);
        juce::AudioBuffer<float> audio(channels, kMaxBlock);
        juce::MidiBuffer midi;
        midi.ensureSize(4096);
        talmo::test::RealTimeCounts during;
        for (int k = 0; k < kBlocks; ++k)
        {
            const int n = blockSize(rng);
            if (k % kBlocksPerParameterChange == 0)
                for (int i = 0; i < 4; ++i)
                {
                    const auto& row = table[static_cast<size_t>(rng() % table.size())];
                    // Parameter changes happen before the Watch exists: what the notification
                    // costs is not part of the audio callback's count.
                    param(*p, row.id).setValueNotifyingHost(unit(rng));
                }
            midi.clear();
            if (k % kBlocksPerNote == 0)
            {
                // The remainder by n keeps the event inside the block, at 0 to n - 1; notes run
                // from 30 to 69.
                midi.addEvent(noteOn(1, 30 + static_cast<int>(rng() % 40)), static_cast<int>(rng() % n));
                midi.addEvent(juce::MidiMessage::noteOff(1, 40), 0);
            }
            if (k % 11 == 0)
                p->triggerRequested = true;
            if (k % 13 == 0)
                p->auditionGain.setDb(unit(rng) * 24.0f - 12.0f); // a matched audition's gain gliding
            // The view borrows the memory of audio and is only n frames long, so block lengths
            // vary up to the prepared maximum.
            juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), channels, n);
            const Watch w;
            p->processBlock(view, midi);
            // The counts are read while the Watch is alive. It ends with this pass, so preparing
            // the next block is not counted.
            during.allocations += w.counts().allocations;
            during.locks += w.counts().locks;
        }
        EXPECT_EQ(during.allocations, 0) << channels << " channel(s)";
        EXPECT_EQ(during.locks, 0) << channels << " channel(s)";
        // Notes go in at k = 0, 7, ... 3997, which makes 572, and the count must exceed 4000 / 7 =
        // 571.
        EXPECT_GT(p->meters.hitCount.load(), kBlocks / kBlocksPerNote) << "notes were played";
    }
}

TEST(RealTime, LearntControllersFromTheHostAndJackAllocateAndLockNothing)
{
    constexpr int kMaxBlock = 1024;
    constexpr int kBlocks = 3000;
    std::mt19937 rng(20261231);
    std::uniform_int_distribution<int> blockSize(1, kMaxBlock);
    const auto& table = talmo::allParams();

    auto p = preparedProcessor(kRate, kMaxBlock);
    // Controllers 0 to 7 are assigned to rows seven apart, wrapping at the table's end. The events
    // below use controllers 0 to 11, so 8 to 11 start out unassigned.
    for (int cc = 0; cc < 8; ++cc)
        p->midiLearn.assign(cc, static_cast<int>((static_cast<size_t>(cc) * 7) % table.size()));
    juce::AudioBuffer<float> audio(2, kMaxBlock);
    juce::MidiBuffer host, jack;
    host.ensureSize(4096);
    jack.ensureSize(4096);
    p->cycleMidi.store(&jack);
    talmo::test::RealTimeCounts during;
    for (int k = 0; k < kBlocks; ++k)
    {
        const int n = blockSize(rng);
        host.clear();
        jack.clear();
        for (int e = 0; e < 6; ++e)
        {
            auto& events = e % 2 == 0 ? host : jack;
            // Learnt and unlearnt controllers, now and then while one is being learnt.
            events.addEvent(juce::MidiMessage::controllerEvent(1 + static_cast<int>(rng() % 16), static_cast<int>(rng() % 12),
                                                               static_cast<int>(rng() % 128)),
                            static_cast<int>(rng() % n));
        }
        if (k % 9 == 0)
            host.addEvent(noteOn(1, 36), static_cast<int>(rng() % n));
        if (k % 50 == 0)
            p->midiLearn.arm(static_cast<int>(rng() % table.size()));
        juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), 2, n);
        const Watch w;
        p->processBlock(view, host);
        during.allocations += w.counts().allocations;
        during.locks += w.counts().locks;
    }
    // The processor was declared before the MIDI buffer and so outlives it; the pointer is cleared
    // before the buffer goes.
    p->cycleMidi.store(nullptr);
    EXPECT_EQ(during.allocations, 0);
    EXPECT_EQ(during.locks, 0);
    float held = 0;
    int heldParams = 0;
    for (size_t r = 0; r < table.size(); ++r)
        heldParams += p->midiLearn.undelivered(static_cast<int>(r), held) ? 1 : 0;
    // With no value held, the controller path might not have run and the zero counts would prove
    // nothing.
    EXPECT_GT(heldParams, 0) << "the controllers were played";
}
