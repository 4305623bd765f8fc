/*
 * Sends the processor the awkward calls a host can make: oversized and empty blocks, repeated
 * prepares, notes past the end and far too many notes. The tests go through process, which returns
 * the hits, allocations and locks of that single call, so a test can compare successive calls on
 * the same processor.
 */
#include "../processor/ProcessorTestSupport.h"
#include "../realtime/Interpose.h"

#include <gtest/gtest.h>

using namespace talmo::test;

namespace
{
constexpr int kPrepared = 512;
constexpr int kMaxHits = 64;

struct Result
{
    int hits = 0;
    RealTimeCounts counts;
};

// The hit counter runs on between calls, so the hits are a difference. The counts are read
// straight after processBlock, before the result is put together.
Result process(TalmoAudioProcessor& p, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const int before = p.meters.hitCount.load();
    const Watch w;
    p.processBlock(audio, midi);
    const auto counts = w.counts();
    return { p.meters.hitCount.load() - before, counts };
}
} // namespace

TEST(HostTiming, BlocksLargerThanPreparedWorkWithoutAllocatingExceptTheOneMonoGrowth)
{
    auto p = preparedProcessor(kRate, kPrepared);
    constexpr int kLarge = 8 * kPrepared;
    juce::AudioBuffer<float> stereo(2, kLarge), mono(1, kLarge);
    juce::MidiBuffer midi;
    // The last sample, 4095, lies far beyond the 512 prepared. The mono calls below play on from
    // this hit.
    midi.addEvent(noteOn(1, 36), kLarge - 1);
    const auto s = process(*p, stereo, midi);
    EXPECT_EQ(s.hits, 1);
    EXPECT_EQ(s.counts.allocations, 0);

    const auto first = process(*p, mono, midi);
    // One allocation can be expected only where the watch really counts.
    if (Watch::counting())
    {
        EXPECT_EQ(first.counts.allocations, 1) << "the mono scratch grows once";
    }
    const auto second = process(*p, mono, midi);
    EXPECT_EQ(second.counts.allocations, 0);
    EXPECT_GT(mono.getMagnitude(0, 0, kLarge), 0.0f);
}

TEST(HostTiming, ZeroLengthBlocksStillTakeTheirNotes)
{
    auto p = preparedProcessor();
    juce::AudioBuffer<float> empty(2, 0), audio(2, kBlock);
    juce::MidiBuffer midi, none;
    midi.addEvent(noteOn(1, 36), 0);
    const auto r = process(*p, empty, midi);
    EXPECT_EQ(r.hits, 1);
    EXPECT_EQ(r.counts.allocations, 0);
    // This block brings no note of its own, so any sound comes from the note sent with the empty
    // one.
    process(*p, audio, none);
    EXPECT_GT(audio.getMagnitude(0, kBlock), 0.0f) << "the kick sounds from the next block on";
}

TEST(HostTiming, PrepareTwiceAndReleaseThenProcessKeepWorking)
{
    auto p = preparedProcessor();
    p->prepareToPlay(96000, 1024);
    p->prepareToPlay(44100, 256);
    p->releaseResources();
    juce::AudioBuffer<float> audio(2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent(noteOn(1, 36), 0);
    const auto r = process(*p, audio, midi);
    EXPECT_EQ(r.hits, 1);
    EXPECT_EQ(r.counts.allocations, 0);
    EXPECT_EQ(r.counts.locks, 0);
    // The last prepare decides the rate, and releasing leaves it in place.
    EXPECT_EQ(p->engine.sampleRate, 44100.0f);
}

TEST(HostTiming, NotesAtTheLastSampleAndBeyondPlayAtTheLastSample)
{
    // The last valid position, the first one past the end and one far past it.
    for (const int position : { kBlock - 1, kBlock, 10 * kBlock })
    {
        auto p = preparedProcessor();
        juce::AudioBuffer<float> audio(2, kBlock);
        juce::MidiBuffer midi;
        midi.addEvent(noteOn(1, 36), position);
        EXPECT_EQ(process(*p, audio, midi).hits, 1) << position;
        // An age of one sample at the end of the block means the voice started on its last sample.
        EXPECT_EQ(p->engine.voices[0].age, 1.0) << position;
    }
}

TEST(HostTiming, TenThousandNotesInOneBlockPlaySixtyFourWithoutAllocating)
{
    constexpr int kNotes = 10000;
    auto p = preparedProcessor();
    juce::AudioBuffer<float> audio(2, kBlock);
    juce::MidiBuffer midi;
    // Spreads the notes over all 16 channels and 128 keys. Velocities run from 1 to 127, since a
    // note-on with velocity 0 counts as a note-off in MIDI.
    for (int i = 0; i < kNotes; ++i)
        midi.addEvent(noteOn(1 + i % 16, i % 128, 1 + i % 127), i % kBlock);
    const auto r = process(*p, audio, midi);
    EXPECT_EQ(r.hits, kMaxHits);
    EXPECT_EQ(r.counts.allocations, 0);
    EXPECT_EQ(r.counts.locks, 0);
    EXPECT_TRUE(midi.isEmpty());
}
