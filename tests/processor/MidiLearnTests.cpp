// Learnt controllers on the audio thread (sample-accurate, from the host's MIDI and the stand-alone app's
// JACK input) and the learn map in the saved state.
#include "ProcessorTestSupport.h"

#include "ParamTable.h"
#include "state/HostState.h"
#include "state/MidiLearnState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace talmo::test;

namespace
{
constexpr int kBlockSize = 2048; // longer than the limiter's look-ahead, so a change is heard in the block

// The learn map knows a parameter by its row in the table, not by its id.
int row(const char* id)
{
    return talmo::paramIndex(id);
}

juce::MidiMessage controller(int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent(channel, number, value);
}

/** Renders one block with these events, returning the left channel. */
std::vector<float> render(TalmoAudioProcessor& p, int n, const std::vector<std::pair<juce::MidiMessage, int>>& events)
{
    juce::AudioBuffer<float> audio(2, n);
    juce::MidiBuffer midi;
    for (const auto& [message, offset] : events)
        midi.addEvent(message, offset);
    p.processBlock(audio, midi);
    // The pointer pair picks the vector's range constructor, which copies the samples out before
    // the buffer goes.
    return { audio.getReadPointer(0), audio.getReadPointer(0) + n };
}

void append(std::vector<float>& to, const std::vector<float>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Turns the map round by asking each row for its controller; a negative answer means none. Two
// rows claiming one controller would show as a single entry, the higher row's.
std::map<int, int> mapOf(const talmo::MidiLearn& learn)
{
    std::map<int, int> map; // controller -> row
    for (int r = 0; r < static_cast<int>(talmo::allParams().size()); ++r)
        if (const int cc = learn.controllerFor(r); cc >= 0)
            map[cc] = r;
    return map;
}
} // namespace

TEST(MidiLearn, AControllerAtOffsetKChangesTheSoundFromSampleKAsABlockSplitThereByHand)
{
    const struct
    {
        const char* id;
        int value;
        int offset;
    } cases[] = {
        { "master", 0, 200 },    // a level
        { "l1_tune", 127, 77 },  // a pitch, under a sounding kick
        { "od_mode", 127, 311 }, // a choice
        { "l1_mute", 127, 1 },   // a switch
    };
    for (const auto& c : cases)
    {
        // One kick is rendered three ways: with the learnt controller arriving inside the block,
        // with the block cut at that sample and the parameter set by hand between the parts, and
        // with no change at all. The first must equal the second throughout and the third up to
        // the offset.
        auto learnt = preparedProcessor(kRate, kBlockSize);
        auto byHand = preparedProcessor(kRate, kBlockSize);
        auto unchanged = preparedProcessor(kRate, kBlockSize);
        learnt->midiLearn.assign(21, row(c.id));

        const auto note = std::pair { noteOn(1, 36), 0 };
        // The controller comes on channel 5 although assign() names no channel: the number alone
        // decides.
        const auto withController = render(*learnt, kBlockSize, { note, { controller(5, 21, c.value), c.offset } });
        auto split = render(*byHand, c.offset, { note });
        // Controller values are divided by 127 to reach the normalised range, so 0 gives 0.0 and
        // 127 gives 1.0.
        param(*byHand, c.id).setValueNotifyingHost(static_cast<float>(c.value) / 127.0f);
        // The second part brings the length back to a full block, for offset 200 as 200 + 1848 =
        // 2048, and the kick sounds on from the first part.
        append(split, render(*byHand, kBlockSize - c.offset, {}));
        const auto without = render(*unchanged, kBlockSize, { note });

        ASSERT_EQ(withController.size(), split.size());
        EXPECT_EQ(withController, split) << c.id;
        EXPECT_TRUE(std::equal(without.begin(), without.begin() + c.offset, withController.begin())) << c.id;
        EXPECT_FALSE(std::equal(without.begin() + c.offset, without.end(), withController.begin() + c.offset))
            << c.id << ": the controller changed the sound";

        // Until the host is told (on the message thread), the next blocks keep the controller's value.
        EXPECT_EQ(render(*learnt, kBlockSize, {}), render(*byHand, kBlockSize, {})) << c.id;
    }
}

TEST(MidiLearn, TheHostIsToldTheControllersValueFromTheMessageThread)
{
    auto p = preparedProcessor();
    p->midiLearn.assign(7, row("od_drive"));
    const float before = param(*p, "od_drive").getValue();
    // Two values in one block: both would be heard from their own samples, but one is kept for the
    // host, 127/127 = 1.0.
    render(*p, kBlockSize, { { controller(1, 7, 100), 10 }, { controller(1, 7, 127), 20 } });
    EXPECT_EQ(param(*p, "od_drive").getValue(), before) << "the audio thread tells no one";
    float held = 0;
    // Says whether a value waits for the host and puts it, normalised, into held; asking doesn't
    // clear it, as the check of anyUndelivered() shows.
    EXPECT_TRUE(p->midiLearn.undelivered(row("od_drive"), held));
    EXPECT_EQ(held, 1.0f) << "the block's last value";

    EXPECT_TRUE(p->midiLearn.anyUndelivered());
    // deliver() passes the held value on to the parameter and clears the mark, so a second call
    // would have nothing left to send.
    talmo::midilearnstate::HostDelivery(p->midiLearn, *p).deliver();
    EXPECT_EQ(param(*p, "od_drive").getValue(), 1.0f);
    EXPECT_FALSE(p->midiLearn.undelivered(row("od_drive"), held));
    EXPECT_FALSE(p->midiLearn.anyUndelivered());

    // A switch and a choice are told the step they play.
    p->midiLearn.assign(8, row("l2_mute"));
    p->midiLearn.assign(9, row("od_mode"));
    // 64/127 is 0.504, which a switch rounds up to on. 80/127 is 0.63, and among the four steps 0,
    // 1/3, 2/3 and 1 the nearest is 2/3.
    render(*p, kBlockSize, { { controller(1, 8, 64), 0 }, { controller(1, 9, 80), 0 } });
    talmo::midilearnstate::HostDelivery(p->midiLearn, *p).deliver();
    EXPECT_EQ(param(*p, "l2_mute").getValue(), 1.0f);
    EXPECT_EQ(param(*p, "od_mode").getCurrentValueAsText(), "GERMANIUM");
    EXPECT_FLOAT_EQ(param(*p, "od_mode").getValue(), 2.0f / 3.0f);

    // Once delivered, the host's own automation rules again.
    setPlain(*p, "od_drive", 0.25f);
    // Reads 0.25 and not the earlier 1.0: after delivery the controller's value no longer
    // overrides the parameter.
    EXPECT_FLOAT_EQ(p->snapshot().odDrive, 0.25f);
}

TEST(MidiLearn, TheStandaloneAppsJackMidiIsLearntAndPlayedAsTheHostsIs)
{
    auto p = preparedProcessor(kRate, kBlockSize);
    // An armed row takes the next controller that can be learnt, from either MIDI input.
    p->midiLearn.arm(row("st_wet"));
    juce::MidiBuffer jack;
    jack.addEvent(controller(9, 91, 127), 100);
    p->cycleMidi.store(&jack);
    render(*p, kBlockSize, {});
    // Withdraws the address before the local buffer it points to is destroyed.
    p->cycleMidi.store(nullptr);
    EXPECT_EQ(p->midiLearn.controllerFor(row("st_wet")), 91);
    EXPECT_EQ(p->midiLearn.armed(), talmo::MidiLearn::kNone);
    // The message that teaches the controller also plays: its 127 is already held as 1.0.
    float held = 0;
    EXPECT_TRUE(p->midiLearn.undelivered(row("st_wet"), held));
    EXPECT_EQ(held, 1.0f);
}

TEST(MidiLearn, OneControllerDrivesOneParameterAndAParameterFollowsOneController)
{
    talmo::MidiLearn learn;
    learn.assign(1, 5);
    learn.assign(2, 6);
    learn.assign(1, 6); // controller 1 moves to 6, which leaves controller 2
    EXPECT_EQ(mapOf(learn), (std::map<int, int> { { 1, 6 } }));
    learn.assign(3, 5);
    learn.assign(120, 7); // a channel mode message
    learn.assign(128, 7);
    learn.assign(-1, 7);
    // kMaxParams is one past the highest row. Like the three numbers before it, this leaves the
    // map as it was.
    learn.assign(4, talmo::MidiLearn::kMaxParams);
    EXPECT_EQ(mapOf(learn), (std::map<int, int> { { 1, 6 }, { 3, 5 } }));
    // take() is called for a controller that arrives: it gives the controller to the armed row and
    // returns that row, or kNone for a number that can't be learnt.
    EXPECT_EQ(learn.take(200), talmo::MidiLearn::kNone);
    learn.arm(9);
    EXPECT_EQ(learn.take(123), talmo::MidiLearn::kNone) << "all notes off is not learnt";
    EXPECT_EQ(learn.armed(), 9) << "and the parameter waits on";
    EXPECT_EQ(learn.take(11), 9);
    // forget() goes by row, not by controller: row 9 gives up controller 11 and row 6 controller
    // 1.
    learn.forget(9);
    learn.forget(6);
    EXPECT_EQ(mapOf(learn), (std::map<int, int> { { 3, 5 } }));
}

TEST(MidiLearn, AControllerIsReadWhileLearntOrWhileAParameterIsArmedAndEveryChangeMovesTheCount)
{
    // A VST3 host maps to the plug-in exactly the controllers it reads, and reads the map again when the count moves.
    const struct
    {
        const char* what;
        std::function<void(talmo::MidiLearn&)> act;
        // Expected after the step: whether controllers 7, 21 and 120 are read, and whether the
        // count moved. While a row is armed, a controller that can be learnt is read, so 21 counts
        // as read before it has been assigned.
        bool reads7, reads21, reads120, moves;
    } steps[] = {
        { "controller 7 learnt for row 3", [](auto& l) { l.assign(7, 3); }, true, false, false, true },
        { "row 5 armed", [](auto& l) { l.arm(5); }, true, true, false, true },
        { "controller 21 comes and is learnt", [](auto& l) { l.take(21); }, true, true, false, true },
        { "controller 21 comes again", [](auto& l) { l.take(21); }, true, true, false, false },
        { "a channel mode message comes", [](auto& l) { l.take(120); }, true, true, false, false },
        { "row 3 forgotten", [](auto& l) { l.forget(3); }, false, true, false, true },
        { "row 6 armed and disarmed", [](auto& l) { l.arm(6); l.disarm(); }, false, true, false, true },
        { "cleared", [](auto& l) { l.clear(); }, false, false, false, true },
    };
    // One map goes through all the steps, so each row builds on those before it and their order
    // matters.
    talmo::MidiLearn learn;
    EXPECT_FALSE(learn.readsController(7) || learn.readsController(21) || learn.readsController(120));
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        const auto before = learn.changes();
        step.act(learn);
        EXPECT_EQ(learn.readsController(7), step.reads7);
        EXPECT_EQ(learn.readsController(21), step.reads21);
        EXPECT_EQ(learn.readsController(120), step.reads120);
        // Compared for a difference only: arming and disarming ends where it began and still has
        // to move the count.
        EXPECT_EQ(learn.changes() != before, step.moves);
    }
    EXPECT_FALSE(learn.readsController(-1) || learn.readsController(128));
}

TEST(MidiLearn, AChangeOfTheMapOrTheArmedParameterGivesTheListenersOneNoticeFromTheMessageThread)
{
    struct Notices : juce::AudioProcessorListener
    {
        // Parameter changes are left out of the count, so a delivered controller value doesn't add
        // to the notices.
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
        {
            ++count;
            marksStateChanged = marksStateChanged || details.nonParameterStateChanged;
        }
        int count = 0;
        bool marksStateChanged = false;
    } notices;
    auto p = preparedProcessor(kRate, kBlockSize);
    // One delivery serves the whole test, so that repeated calls on it show a change announced
    // just once.
    talmo::midilearnstate::HostDelivery delivery(p->midiLearn, *p);
    p->addListener(&notices);
    delivery.deliver();
    EXPECT_EQ(notices.count, 0) << "nothing changed since the processor was made";
    p->midiLearn.arm(row("od_drive"));
    EXPECT_EQ(notices.count, 0) << "the audio thread and the menu tell no one themselves";
    delivery.deliver();
    EXPECT_EQ(notices.count, 1);
    render(*p, kBlockSize, { { controller(1, 30, 64), 0 } });
    delivery.deliver();
    delivery.deliver();
    EXPECT_EQ(notices.count, 2) << "one notice for the controller learnt on the audio thread";
    EXPECT_FALSE(notices.marksStateChanged) << "a host would mark its session changed on every state it restores";
    p->removeListener(&notices);
}

TEST(MidiLearn, TheMapIsInTheSavedStateAndAStateWithoutOneClearsIt)
{
    auto p = preparedProcessor();
    p->midiLearn.assign(74, row("l1_tune"));
    p->midiLearn.assign(7, row("master"));
    setPlain(*p, "l1_tune", 66.0f);
    juce::MemoryBlock state;
    p->getStateInformation(state);

    auto restored = preparedProcessor();
    // The restored map must replace this entry, not join it.
    restored->midiLearn.assign(1, row("od_mix"));
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(mapOf(restored->midiLearn), mapOf(p->midiLearn));
    EXPECT_FLOAT_EQ(restored->snapshot().layers[0].tune, 66.0f);
    EXPECT_FALSE(restored->apvts.state.getChildWithName(talmo::midilearnstate::kTag).isValid())
        << "the parameter tree holds parameters only";
    juce::MemoryBlock again;
    restored->getStateInformation(again);
    EXPECT_EQ(again, state);

    // A build without the map reads the same state (its reader is the host-state one) and keeps the values.
    auto older = preparedProcessor();
    int index = 0;
    ASSERT_TRUE(talmo::hoststate::read(older->apvts, state.getData(), static_cast<int>(state.getSize()),
                                       PresetManager::kNumPrograms - 1, index));
    EXPECT_FLOAT_EQ(older->snapshot().layers[0].tune, 66.0f);

    // A state from before the map (or with none) leaves no controller learnt; one that is no state changes nothing.
    juce::MemoryBlock plain;
    // Written without the learn map, even though p has one, which gives a state of the older kind.
    talmo::hoststate::write(p->apvts, 0, plain);
    restored->setStateInformation(plain.getData(), static_cast<int>(plain.getSize()));
    EXPECT_TRUE(mapOf(restored->midiLearn).empty());
    restored->midiLearn.assign(5, row("od_mix"));
    const char junk[] = "not a state at all";
    // The map may be cleared only once the data has proved to be a state, or junk would wipe it.
    restored->setStateInformation(junk, sizeof junk);
    EXPECT_EQ(mapOf(restored->midiLearn), (std::map<int, int> { { 5, row("od_mix") } }));
}

TEST(MidiLearn, TheSavedMapIsOneChildOfTheStatesRootNamingEachControllerAndParameterInTableOrder)
{
    auto p = preparedProcessor();
    // Assigned in the opposite order to the expected text, so the order has to come from the
    // parameter table.
    p->midiLearn.assign(7, row("master"));
    p->midiLearn.assign(74, row("l1_tune"));
    juce::MemoryBlock state;
    p->getStateInformation(state);
    const auto root = talmo::hoststate::readXml(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_NE(root, nullptr);
    // Counted because a loop over no matching child would pass without checking anything.
    int maps = 0;
    for (const auto* child : root->getChildWithTagNameIterator(talmo::midilearnstate::kTag))
    {
        ++maps;
        EXPECT_EQ(child->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
                  R"(<MIDI_LEARN><CC number="74" param="l1_tune"/><CC number="7" param="master"/></MIDI_LEARN>)");
    }
    EXPECT_EQ(maps, 1);

    p->midiLearn.clear();
    // The block still holds the earlier state, so writing must replace its contents, not add to
    // them.
    p->getStateInformation(state);
    const auto without = talmo::hoststate::readXml(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->getChildByName(talmo::midilearnstate::kTag), nullptr) << "no element for an empty map";
}

TEST(MidiLearn, EntriesOfTheSavedMapThatNameNoControllerOrParameterAreSkipped)
{
    const struct
    {
        const char* what;
        // Some numbers are chosen to catch loose parsing: 4294967370 is 2^32 + 74 and would wrap
        // to controller 74 in 32 bits, and 7x would pass as 7 if reading stopped at the letter.
        const char* entries;
        // The whole map after reading. Empty means the entry was skipped and the old assignment
        // was cleared all the same.
        std::map<int, int> map;
    } cases[] = {
        { "good", R"(<CC number="74" param="l1_tune"/>)", { { 74, row("l1_tune") } } },
        { "unknown parameter", R"(<CC number="74" param="l9_tune"/>)", {} },
        { "controller too high", R"(<CC number="128" param="l1_tune"/>)", {} },
        { "a channel mode message", R"(<CC number="121" param="l1_tune"/>)", {} },
        { "negative controller", R"(<CC number="-1" param="l1_tune"/>)", {} },
        { "not a number", R"(<CC number="7x" param="l1_tune"/>)", {} },
        { "missing number", R"(<CC param="l1_tune"/>)", {} },
        { "huge number", R"(<CC number="4294967370" param="l1_tune"/>)", {} },
        { "the later of two for one controller", R"(<CC number="1" param="l1_tune"/><CC number="1" param="master"/>)",
          { { 1, row("master") } } },
        { "the later of two for one parameter", R"(<CC number="1" param="master"/><CC number="2" param="master"/>)",
          { { 2, row("master") } } },
        { "other tags", R"(<NOTE number="1" param="master"/>)", {} },
    };
    for (const auto& c : cases)
    {
        const auto root = juce::parseXML(juce::String("<PARAMETERS><MIDI_LEARN>") + c.entries + "</MIDI_LEARN></PARAMETERS>");
        ASSERT_NE(root, nullptr) << c.what;
        talmo::MidiLearn learn;
        learn.assign(100, row("od_mix")); // replaced by what the state holds
        talmo::midilearnstate::read(learn, *root);
        EXPECT_EQ(mapOf(learn), c.map) << c.what;
    }
}
