// The undo history, the A/B pair and the editor's scale against the real processor, without an editor: what
// a gesture or a load records, what undo restores, what the saved state keeps, and what an older reader sees.
#include "PresetTestSupport.h"
#include "state/EditHistory.h"
#include "state/EditorScale.h"
#include "state/HostState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace talmo;
using namespace talmo::test;

namespace
{
// The upper limit handed to the state readers; a saved program number above it is brought down to
// it.
constexpr int kLastProgram = PresetManager::kNumPrograms - 1;

// The processor here works on the regular preset folder and not on a TempFolder, so tests would
// see each other's user slots if the bank file stayed. It is deleted before the processor is
// built, and again after the processor is gone, when nothing of it can write the file any more.
struct EditHistoryTest : ::testing::Test
{
    void SetUp() override
    {
        bankFile().deleteFile();
        p = std::make_unique<TalmoAudioProcessor>();
    }
    void TearDown() override
    {
        p.reset();
        bankFile().deleteFile();
    }
    static juce::File bankFile() { return PresetManager::presetFolder().getChildFile(BankFile::kFileName); }

    EditHistory& history() { return p->history; }
    // One plain value per row of allParams(), in that order, so comparing two captures with ==
    // compares every parameter exactly.
    std::vector<float> live() { return p->history.live.capture(); }
    // The id must exist: getParameter() returns null for an unknown one, and it is dereferenced
    // here.
    juce::RangedAudioParameter& param(const char* id) { return *p->apvts.getParameter(id); }

    /** A change as a panel control makes it: one gesture around the new value. */
    void gesture(const char* id, float normalised)
    {
        auto& q = param(id);
        // The begin and end calls are what make this an edit; the same value set without them is
        // taken for automation and records no step.
        q.beginChangeGesture();
        q.setValueNotifyingHost(normalised);
        q.endChangeGesture();
    }

    juce::MemoryBlock state()
    {
        juce::MemoryBlock block;
        p->getStateInformation(block);
        return block;
    }

    // Takes its target as an argument because states are restored into freshly built processors as
    // well as into p.
    static void restore(TalmoAudioProcessor& target, const juce::MemoryBlock& block)
    {
        target.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    }

    std::unique_ptr<TalmoAudioProcessor> p;
};
} // namespace

TEST_F(EditHistoryTest, RowsAreSetBackExactlyToAnyValueTheyHeld)
{
    // Values a host or a drag can leave; the last two give plain values of l1_ptime (a skewed range) that its
    // normalised form does not give back in one conversion.
    const float normalisedValues[] = { 0.0f, 1.0f, 0.5f, 1.0f / 3.0f, 0.123456f, 0.7777777f, 0.999999f, 1e-6f,
                                       0.144184798f, 0.146782696f };
    auto& values = history().live;
    const auto& rows = allParams();
    for (size_t row = 0; row < rows.size(); ++row)
    {
        auto* q = p->apvts.getParameter(rows[row].id);
        for (const float n : normalisedValues)
        {
            q->setValueNotifyingHost(n);
            // The plain value the parameter really holds after n, which may differ from n
            // converted by hand because of the range's steps and rounding.
            const float held = values.plain(row);
            EXPECT_EQ(LiveValues::plainAfterSetting(*q, n), held) << rows[row].id << " " << n;
            // Moves the parameter to the far end first, 0.7777777 to 0 and 0.5 to 1 for instance,
            // so that the set() below has a real change to make and cannot pass by doing nothing.
            q->setValueNotifyingHost(n > 0.5f ? 0.0f : 1.0f);
            values.set(row, held);
            EXPECT_EQ(values.plain(row), held) << rows[row].id << " " << n;
        }
    }
}

TEST_F(EditHistoryTest, EveryFactoryProgramMatchesItselfAndNoOtherAfterItsLoad)
{
    auto& presets = p->presetManager;
    for (int i = 0; i < PresetManager::kNumFactory; ++i)
    {
        presets.selectProgram(i);
        EXPECT_TRUE(history().live.matches(presets.program(i).values)) << presets.program(i).name;
        // The neighbour must differ; the modulo compares the last factory program with program 0
        // instead of running past the factory range.
        EXPECT_FALSE(history().live.matches(presets.program((i + 1) % PresetManager::kNumFactory).values))
            << presets.program(i).name;
    }
    // The smallest step a float can take is a difference.
    presets.selectProgram(3);
    auto& q = param("l1_decay");
    q.setValueNotifyingHost(std::nextafter(q.getValue(), 1.0f));
    EXPECT_FALSE(history().live.matches(presets.program(3).values));
}

TEST_F(EditHistoryTest, AGestureIsOneStepAndUndoRedoRestoreValuesAndProgram)
{
    const struct
    {
        const char* what;
        std::function<void(EditHistoryTest&)> edit;
        int programAfter; // -1: unchanged
    } cases[] = {
        { "one gesture on a knob", [](EditHistoryTest& t) { t.gesture("l1_decay", 0.9f); }, -1 },
        { "one gesture on a switch",
          [](EditHistoryTest& t) { t.gesture("l2_mute", t.param("l2_mute").getValue() > 0.5f ? 0.0f : 1.0f); }, -1 },
        { "a gesture with several values in it",
          [](EditHistoryTest& t) {
              auto& q = t.param("l2_tune");
              // All four values lie inside one gesture, so undo has to go back to the value before
              // 0.1 and not to 0.6.
              q.beginChangeGesture();
              for (const float v : { 0.1f, 0.3f, 0.6f, 0.8f })
                  q.setValueNotifyingHost(v);
              q.endChangeGesture();
          },
          -1 },
        { "a program selected", [](EditHistoryTest& t) { t.p->presetManager.selectProgram(57); }, 57 },
        { "a program set by the host", [](EditHistoryTest& t) { t.p->setCurrentProgram(12); }, 12 },
        { "a program applied by value", [](EditHistoryTest& t) { t.p->presetManager.apply(t.p->presetManager.program(8).values); }, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        p->presetManager.selectProgram(4);
        gesture("l3_color", 0.25f); // differs from every program, so that a load changes it
        // Must follow the setup and precede the edit: the program load and the gesture above are
        // steps themselves, and would leave something to undo after the single undo expected
        // below.
        history().clear();
        const auto before = live();
        const int programBefore = p->presetManager.currentIndex;

        c.edit(*this);
        const auto after = live();
        const int programAfter = p->presetManager.currentIndex;
        // An edit that changed nothing would let the undo and redo checks pass without proving
        // anything.
        ASSERT_NE(after, before);
        // Applying values alone leaves the program index where it was, unlike the two cases that
        // select a program by number.
        EXPECT_EQ(programAfter, c.programAfter < 0 ? programBefore : c.programAfter);

        ASSERT_TRUE(history().undo());
        EXPECT_EQ(live(), before);
        EXPECT_EQ(p->presetManager.currentIndex, programBefore);
        EXPECT_FALSE(history().canUndo()) << "one step";
        ASSERT_TRUE(history().redo());
        EXPECT_EQ(live(), after);
        EXPECT_EQ(p->presetManager.currentIndex, programAfter);
        EXPECT_FALSE(history().canRedo());
    }
}

TEST_F(EditHistoryTest, TheHostsAutomationIsNoStepAndStaysOutOfAPanelStep)
{
    param("l1_tune").setValueNotifyingHost(0.2f);
    EXPECT_FALSE(history().canUndo()) << "a value set without a gesture";

    // A gesture a host's thread reports is not the panel's.
    std::thread([this] { gesture("l1_drive", 0.7f); }).join();
    // The thread has been joined, so its gesture is complete and this is no race; what keeps it
    // out of the history is the thread it came from.
    EXPECT_FALSE(history().canUndo());

    auto& knob = param("l2_decay");
    const float knobBefore = knob.getValue();
    knob.beginChangeGesture();
    knob.setValueNotifyingHost(0.95f);
    param("l1_tune").setValueNotifyingHost(0.8f); // automation during the drag
    knob.endChangeGesture();
    // Both parameters changed between begin and end, yet only the one held by the gesture goes
    // back. A step that restored a whole snapshot would also pull l1_tune from 0.8 back to 0.2.
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(knob.getValue(), knobBefore);
    EXPECT_EQ(param("l1_tune").getValue(), 0.8f) << "the automated value is left as the host set it";
}

TEST_F(EditHistoryTest, NewStepsDropTheRedoneAndTheOldestGoBeyondTheBound)
{
    gesture("l1_decay", 0.1f);
    gesture("l1_decay", 0.2f); // the same knob: continuous, so let time pass between the steps
    // Waits 50 ms beyond the merge window, so 0.3 cannot join the step before it.
    juce::Thread::sleep(static_cast<int>(EditHistory::kMergeMs) + 50);
    gesture("l1_decay", 0.3f);
    ASSERT_TRUE(history().undo());
    EXPECT_TRUE(history().canRedo());
    gesture("l2_decay", 0.4f);
    EXPECT_FALSE(history().canRedo()) << "an edit after an undo drops what was undone";

    history().clear();
    const char* const ids[] = { "l1_drive", "l2_drive" }; // alternating, so no two steps join
    std::vector<std::vector<float>> afterEach;
    for (size_t i = 0; i < EditHistory::kMaxSteps + 5; ++i)
    {
        // Values run from 0.01 to 0.99 and then wrap. An id returns every second pass with a
        // different value, so no gesture is without effect and each one counts as a step.
        gesture(ids[i % 2], static_cast<float>(i % 50) / 50.0f + 0.01f);
        afterEach.push_back(live());
    }
    size_t undone = 0;
    // undo() returns false once nothing is left, which ends the loop.
    while (history().undo())
        ++undone;
    EXPECT_EQ(undone, EditHistory::kMaxSteps);
    // Five steps more than the bound were made, so the first five are dropped. Undoing the rest
    // ends at the sound after the fifth gesture, which is index 4.
    EXPECT_EQ(live(), afterEach[4]) << "the oldest steps are gone, the newest kept";
}

TEST_F(EditHistoryTest, QuickGesturesOnOneContinuousParameterJoinButSwitchesDoNot)
{
    const auto start = live();
    // Gestures on the same continuous parameter join only while they follow each other within
    // kMergeMs, so nothing slow may be put into this loop.
    for (const float v : { 0.30f, 0.32f, 0.34f, 0.36f }) // wheel notches: a gesture each
        gesture("l1_tune", v);
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(live(), start) << "the notches are one step";
    EXPECT_FALSE(history().canUndo());

    history().clear();
    const auto off = live();
    // On and off again ends where it started. Joined into one step, the pair would undo to the
    // same sound as before, whereas the first undo must show the switch on.
    gesture("l3_mute", 1.0f);
    gesture("l3_mute", 0.0f);
    ASSERT_TRUE(history().undo());
    EXPECT_NE(live(), off) << "each click of a switch is a step of its own";
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(live(), off);
}

TEST_F(EditHistoryTest, SwapAndCopiesOfTheAbPairAreStepsAndKeepBothSounds)
{
    auto& presets = p->presetManager;
    presets.selectProgram(10);
    gesture("l1_decay", 0.15f);
    const auto a = history().liveSound();

    history().swapAb(); // the first swap copies A
    EXPECT_EQ(history().ab().activeLetter(), 'B');
    EXPECT_EQ(history().liveSound(), a);

    // B is active now, so this load changes B only and the sound of A waits as the other one.
    presets.selectProgram(20);
    const auto b = history().liveSound();
    history().swapAb();
    EXPECT_EQ(history().ab().activeLetter(), 'A');
    EXPECT_EQ(history().liveSound(), a) << "values and program of A";
    ASSERT_TRUE(history().ab().other.has_value());
    EXPECT_EQ(*history().ab().other, b);

    // Undoing a swap takes back the letter along with the sound; otherwise B's values would be
    // shown under A.
    ASSERT_TRUE(history().undo()) << "a swap is a step";
    EXPECT_EQ(history().liveSound(), b);
    EXPECT_EQ(history().ab().activeLetter(), 'B');
    ASSERT_TRUE(history().redo());
    EXPECT_EQ(history().liveSound(), a);

    history().copyActiveToOther(); // A to B
    EXPECT_EQ(*history().ab().other, a);
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(*history().ab().other, b) << "a copy is undone";
    // The undo above put b back as the other sound, so this copy changes what is heard. The letter
    // stays A, because a copy moves a sound and not the selection.
    history().copyOtherToActive(); // B to A
    EXPECT_EQ(history().liveSound(), b);
    EXPECT_EQ(history().ab().activeLetter(), 'A');
}

TEST_F(EditHistoryTest, TheSavedStateKeepsThePairAndTheScaleForThisBuildAndAnOlderOne)
{
    p->presetManager.selectProgram(30);
    // Swapping between two program loads fills the other side with program 30 and leaves B active
    // on 31, so a reader that mixed up the two sides or the letter would fail.
    history().swapAb();
    p->presetManager.selectProgram(31);
    gesture("master", 0.3f);
    p->editorScale = 1.25f;
    const auto pair = history().ab();
    const auto sound = history().liveSound();
    const auto blob = state();

    // A newly built processor has no pair and no such scale of its own, so whatever matches below
    // came out of the blob.
    TalmoAudioProcessor reader;
    restore(reader, blob);
    EXPECT_EQ(reader.history.ab(), pair);
    EXPECT_EQ(reader.history.liveSound(), sound);
    EXPECT_EQ(reader.editorScale, 1.25f);
    EXPECT_FALSE(reader.history.canUndo()) << "a restored state starts a history of its own";

    // An older build reads the tree alone: every parameter and the program as written.
    TalmoAudioProcessor older;
    int index = -1;
    // Calls the tree reader directly, leaving out the processor's own steps that pick up the pair
    // and the scale.
    ASSERT_TRUE(hoststate::read(older.apvts, blob.getData(), static_cast<int>(blob.getSize()), kLastProgram, index));
    EXPECT_EQ(index, sound.program);
    EXPECT_EQ(older.history.live.capture(), sound.values);
    // ...and writes the children it does not know back, which this build then reads.
    juce::MemoryBlock rewritten;
    // The children that were not understood stay in the tree of older.apvts and are written out
    // again with it.
    hoststate::write(older.apvts, index, rewritten);
    TalmoAudioProcessor later;
    restore(later, rewritten);
    EXPECT_EQ(later.history.ab(), pair);
    EXPECT_EQ(later.editorScale, 1.25f);
    juce::MemoryBlock again;
    later.getStateInformation(again);
    const auto xml = hoststate::readXml(again.getData(), static_cast<int>(again.getSize()));
    ASSERT_NE(xml, nullptr);
    // The two extra children are the pair and the scale. They have to be taken out of the tree on
    // reading: left in, they would be saved next to the newly written ones and the count would
    // grow with each round.
    EXPECT_EQ(xml->getNumChildElements(), static_cast<int>(allParams().size()) + 2) << "each child once";
}

TEST_F(EditHistoryTest, AStateWithoutThePairOrScaleLoadsAsBefore)
{
    history().swapAb();
    p->editorScale = 0.75f;
    TalmoAudioProcessor fresh;
    juce::MemoryBlock plain;
    fresh.getStateInformation(plain);
    const auto xml = hoststate::readXml(plain.getData(), static_cast<int>(plain.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumChildElements(), static_cast<int>(allParams().size())) << "nothing added while unused";

    // The two are treated differently when absent: a state without a pair clears the pair, so that
    // no sound of the former session stays behind B, while a missing scale changes nothing.
    restore(*p, plain);
    EXPECT_EQ(history().ab().activeLetter(), 'A');
    EXPECT_FALSE(history().ab().other.has_value());
    EXPECT_EQ(p->editorScale, 0.75f) << "no scale saved: the editor keeps the one it has";
}

TEST_F(EditHistoryTest, SavedScaleAndPairTextsAreReadWithLimits)
{
    // Numbers outside the limits are clamped, 9 to 2.0 and 0.1 to 0.5, while a text that gives no
    // usable size, such as -1, nan or abc, yields 0. That value lies below the lower limit, so it
    // cannot be mistaken for a saved scale.
    const struct
    {
        const char* scale;
        float expected;
    } scales[] = { { "1.5", 1.5f }, { "9", 2.0f }, { "0.1", 0.5f }, { "-1", 0.0f }, { "nan", 0.0f },
                   { "inf", 0.0f }, { "abc", 0.0f }, { "", 0.0f } };
    for (const auto& c : scales)
    {
        juce::XmlElement root("PARAMETERS");
        root.createNewChildElement("TalmoEditor")->setAttribute("scale", c.scale);
        EXPECT_EQ(editorscale::takeFrom(root, 0.5f, 2.0f), c.expected) << c.scale;
        EXPECT_EQ(root.getNumChildElements(), 0) << "taken out of the tree";
    }

    juce::XmlElement root("PARAMETERS");
    auto* element = root.createNewChildElement("TalmoAB");
    // Spaces and letter case do not matter: this still selects B.
    element->setAttribute("active", " b ");
    auto* other = element->createNewChildElement("Other");
    other->setAttribute("program", "250");
    other->setAttribute("p_l1_decay", "1e30");
    other->setAttribute("p_l1_tune", "nan");
    const auto pair = AbSounds::takeFrom(root, kLastProgram);
    EXPECT_TRUE(pair.bActive);
    ASSERT_TRUE(pair.other.has_value());
    EXPECT_EQ(pair.other->program, kLastProgram);
    const auto& rows = allParams();
    for (size_t row = 0; row < rows.size(); ++row)
    {
        const std::string id = rows[row].id;
        // 1e30 is clamped to the row's maximum, but nan cannot be clamped and falls back to the
        // default, as does each row the element does not mention. The sound is therefore complete
        // whatever was saved.
        const float expected = id == "l1_decay" ? rows[row].maxValue : rows[row].defaultValue;
        EXPECT_EQ(pair.other->values[row], expected) << id;
    }
}
