/*
 * Drives the processor's audio callback block by block and checks what it plays by the hit
 * counter, the engine's voices and the rendered samples. A test makes its own processor, puts
 * messages into a Block's MIDI buffer and hands the Block to process(), which runs the callback
 * and returns the hits it added. Where the right sound is not known in advance, two processors are
 * rendered side by side and compared: channel 10 with channel 1, mono with stereo, notes split
 * over two inputs with the same notes in one. The tests of latency and bus layouts only query the
 * processor.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace talmo::test;

namespace
{
constexpr int kMaxHits = 64;

struct Block
{
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    // A new AudioBuffer holds undefined samples, hence the clear.
    explicit Block(int channels = 2, int n = kBlock) : audio(channels, n) { audio.clear(); }
};

/** Processes one block and returns the number of voices triggered by it. */
int process(TalmoAudioProcessor& p, Block& b)
{
    // The counter runs on over the processor's life, so only the difference belongs to this block.
    const int before = p.meters.hitCount.load();
    p.processBlock(b.audio, b.midi);
    return p.meters.hitCount.load() - before;
}
} // namespace

TEST(AudioCallback, NoteOnsBecomeHitsAtTheirOffsets)
{
    struct Case
    {
        const char* what;
        std::function<void(juce::MidiBuffer&)> fill;
        int hits;
        std::function<void(const talmo::KickEngine&)> check;
    };
    // Builds a check for one voice. Age counts the samples rendered since the trigger, so a note
    // at offset 100 ends the block at kBlock - 100, and one moved to the last sample ends it at 1.
    // The values are captured by copy because the check runs after this call has returned.
    const auto sounding = [](int voice, int note, double age) {
        return [=](const talmo::KickEngine& e) {
            const auto& v = e.voices[static_cast<size_t>(voice)];
            EXPECT_TRUE(v.active);
            EXPECT_EQ(v.note, note);
            EXPECT_EQ(v.age, age);
        };
    };
    const Case cases[] = {
        { "two notes, the second fading the first",
          [](auto& m) {
              m.addEvent(noteOn(1, 36), 0);
              m.addEvent(noteOn(1, 40), 100);
          },
          2,
          [&](const talmo::KickEngine& e) {
              EXPECT_GT(e.voices[0].fadeStep, 0.0f);
              sounding(1, 40, kBlock - 100)(e);
          } },
        { "velocity 0 is no note", [](auto& m) { m.addEvent(noteOn(1, 36, 0), 0); }, 0,
          [](const talmo::KickEngine& e) { EXPECT_FALSE(e.voices[0].active); } },
        { "note-offs, controllers and bends are ignored",
          [](auto& m) {
              m.addEvent(juce::MidiMessage::noteOff(1, 36), 0);
              m.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 1);
              m.addEvent(juce::MidiMessage::pitchWheel(1, 9000), 2);
          },
          0, [](const talmo::KickEngine&) {} },
        { "any channel plays", [](auto& m) { m.addEvent(noteOn(10, 50), 3); }, 1, sounding(0, 50, kBlock - 3) },
        { "positions beyond the block play at its last sample", [](auto& m) { m.addEvent(noteOn(1, 36), 900); }, 1,
          sounding(0, 36, 1) },
        { "only the first 64 of 70 notes play",
          [](auto& m) {
              for (int i = 0; i < 70; ++i)
                  m.addEvent(noteOn(1, i), i);
          },
          kMaxHits, [](const talmo::KickEngine&) {} },
    };
    for (const auto& c : cases)
    {
        // A fresh processor per case keeps the voice numbers predictable: the first note takes
        // voice 0.
        auto p = preparedProcessor();
        Block b;
        c.fill(b.midi);
        EXPECT_EQ(process(*p, b), c.hits) << c.what;
        c.check(p->engine);
        EXPECT_TRUE(b.midi.isEmpty()) << "no MIDI leaves the plug-in: " << c.what;
    }
}

TEST(AudioCallback, NoteOffStopsNothing)
{
    auto p = preparedProcessor();
    Block on;
    on.midi.addEvent(noteOn(1, 36), 0);
    process(*p, on);
    Block off;
    off.midi.addEvent(juce::MidiMessage::noteOff(1, 36), 0);
    process(*p, off);
    EXPECT_TRUE(p->engine.voices[0].active);
    // Still active could also mean on its way out; a fadeStep of 0 rules that out.
    EXPECT_EQ(p->engine.voices[0].fadeStep, 0.0f);
}

TEST(AudioCallback, ChannelTenSoundsLikeChannelOne)
{
    // Each call renders on its own processor from the same start, so the samples can be compared
    // exactly rather than within a tolerance.
    auto render = [](int channel) {
        auto p = preparedProcessor();
        Block b;
        b.midi.addEvent(noteOn(channel, 36), 5);
        process(*p, b);
        return b.audio;
    };
    const auto one = render(1), ten = render(10);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ(one.getSample(ch, i), ten.getSample(ch, i));
}

TEST(AudioCallback, TriggerRequestPlaysNote36FirstAndOnlyOnce)
{
    auto p = preparedProcessor();
    p->triggerRequested = true;
    // Requests are a flag, not a count: set twice, it still adds one hit, which with the MIDI note
    // makes the two expected below.
    p->triggerRequested = true;
    Block b;
    b.midi.addEvent(noteOn(1, 50), 0);
    EXPECT_EQ(process(*p, b), 2);
    // Voices are taken in turn, so note 36 in voice 0 shows that the request starts ahead of a
    // note at offset 0.
    EXPECT_EQ(p->engine.voices[0].note, 36);
    EXPECT_GT(p->engine.voices[0].fadeStep, 0.0f) << "the MIDI hit fades the requested one at once";
    EXPECT_EQ(p->engine.voices[1].note, 50);
    EXPECT_FALSE(p->triggerRequested.load());
    Block next;
    EXPECT_EQ(process(*p, next), 0);
}

TEST(AudioCallback, InputAudioIsDiscarded)
{
    auto p = preparedProcessor();
    Block b;
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(b.audio.getWritePointer(ch), 0.5f, kBlock);
    process(*p, b);
    EXPECT_EQ(b.audio.getMagnitude(0, kBlock), 0.0f);
}

TEST(AudioCallback, MonoBusCarriesTheAverageOfBothSides)
{
    constexpr int kBlocks = 20;
    auto stereo = preparedProcessor();
    auto mono = preparedProcessor();
    for (auto* p : { stereo.get(), mono.get() })
    {
        // Unequal panning makes the sides differ. With equal sides, a mono bus that merely copied
        // one of them would pass too.
        setPlain(*p, "l1_pan", -1.0f);
        setPlain(*p, "l2_pan", 0.6f);
    }
    float largest = 0;
    for (int k = 0; k < kBlocks; ++k)
    {
        Block s(2), m(1);
        // One note in the first block only; the later blocks follow its tail across the block
        // borders.
        if (k == 0)
        {
            s.midi.addEvent(noteOn(1, 36), 0);
            m.midi.addEvent(noteOn(1, 36), 0);
        }
        process(*stereo, s);
        process(*mono, m);
        for (int i = 0; i < kBlock; ++i)
        {
            const float average = (s.audio.getSample(0, i) + s.audio.getSample(1, i)) * 0.5f;
            ASSERT_FLOAT_EQ(m.audio.getSample(0, i), average) << "block " << k << " sample " << i;
            largest = std::max(largest, std::fabs(s.audio.getSample(0, i) - s.audio.getSample(1, i)));
        }
    }
    EXPECT_GT(largest, 0.01f) << "the two sides differ, so the average is a real test";
}

TEST(AudioCallback, ReportsTheEngineLatencyAndATailOfTwoAndAHalfSeconds)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto p = preparedProcessor(rate);
        // Hosts line tracks up by the reported figure, so it must be the engine's own at each
        // rate.
        EXPECT_EQ(p->getLatencySamples(), p->engine.latencySamples()) << rate;
        EXPECT_GT(p->getLatencySamples(), 0) << rate;
    }
    TalmoAudioProcessor fresh;
    EXPECT_EQ(fresh.getLatencySamples(), 0) << "nothing is reported before the first prepare";
    EXPECT_DOUBLE_EQ(fresh.getTailLengthSeconds(), 2.5);
    EXPECT_TRUE(fresh.acceptsMidi());
    EXPECT_FALSE(fresh.producesMidi());
    EXPECT_FALSE(fresh.isMidiEffect());
}

TEST(AudioCallback, AcceptsStereoAndMonoOutputsOnly)
{
    TalmoAudioProcessor p;
    auto layout = [](const juce::AudioChannelSet& out) {
        juce::AudioProcessor::BusesLayout l;
        l.outputBuses.add(out);
        return l;
    };
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(juce::AudioChannelSet::stereo())));
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(juce::AudioChannelSet::mono())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(juce::AudioChannelSet::create5point1())));
}

TEST(AudioCallback, FixedNoteOffLetsThePitchFollowTheNote)
{
    auto p = preparedProcessor();
    setPlain(*p, "fixed_note", 0.0f);
    // One sample long, so phase1 holds a single step's advance and the ratio of two phases is the
    // ratio of two pitches: 24 semitones give 2^(24/12) = 4.
    Block b(2, 1);
    b.midi.addEvent(noteOn(1, 60), 0);
    process(*p, b);
    EXPECT_EQ(p->engine.voices[0].note, 60);
    // Two octaves up: the body's phase advances four times as fast as at note 36.
    auto q = preparedProcessor();
    setPlain(*q, "fixed_note", 0.0f);
    Block c(2, 1);
    c.midi.addEvent(noteOn(1, 36), 0);
    process(*q, c);
    EXPECT_NEAR(p->engine.voices[0].phase1 / q->engine.voices[0].phase1, 4.0, 1e-3);
}

// The stand-alone app's JACK input hands each cycle's notes over beside the host's buffer: together they must
// play as the same notes would from the host's buffer alone, in time order, the host's first at one offset.
TEST(AudioCallback, CycleNotesPlayAsTheSameNotesFromTheHostBuffer)
{
    struct Note
    {
        int offset, note;
    };
    struct Case
    {
        const char* what;
        std::vector<Note> host, cycle;
    };
    const Case cases[] = {
        { "a cycle note at the first sample", {}, { { 0, 36 } } },
        { "a cycle note within the block", {}, { { 100, 40 } } },
        { "a cycle note at the last sample", {}, { { kBlock - 1, 36 } } },
        { "a cycle note before a host note", { { 10, 36 } }, { { 5, 40 } } },
        { "cycle notes around a host note", { { 60, 38 } }, { { 20, 36 }, { 200, 40 } } },
        { "a host and a cycle note at one offset", { { 50, 36 } }, { { 50, 40 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto split = preparedProcessor();
        auto together = preparedProcessor();
        Block heardSplit, heardTogether;
        juce::MidiBuffer cycle;
        for (const auto& n : c.host)
        {
            heardSplit.midi.addEvent(noteOn(1, n.note), n.offset);
            heardTogether.midi.addEvent(noteOn(1, n.note), n.offset);
        }
        // Added after the host's notes: MidiBuffer keeps events at one offset in the order of
        // adding, so the reference plays the host's note first at a tie.
        for (const auto& n : c.cycle)
        {
            cycle.addEvent(noteOn(1, n.note), n.offset);
            heardTogether.midi.addEvent(noteOn(1, n.note), n.offset);
        }
        // Only the address is passed, so the buffer has to live until process() has returned.
        split->cycleMidi.store(&cycle);
        EXPECT_EQ(process(*split, heardSplit), process(*together, heardTogether));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_EQ(heardSplit.audio.getSample(ch, i), heardTogether.audio.getSample(ch, i))
                    << "channel " << ch << ", sample " << i;
        // Equal samples could still hide notes landing in different voices, so the voices are
        // compared as well.
        for (size_t v = 0; v < split->engine.voices.size(); ++v)
        {
            EXPECT_EQ(split->engine.voices[v].note, together->engine.voices[v].note) << "voice " << v;
            EXPECT_EQ(split->engine.voices[v].age, together->engine.voices[v].age) << "voice " << v;
        }
    }
}
