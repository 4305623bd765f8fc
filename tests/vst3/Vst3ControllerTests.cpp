// MIDI controllers through the VST3, as a host that turns them into parameter changes plays them (Ardour): the
// plug-in's MIDI mapping names a learnt controller on every channel and nothing else, with identifiers that no
// listed parameter has; a mapped controller's value at an offset changes the sound from that sample, the host is
// told the new value, and the process call allocates nothing for it.
#include "../realtime/Interpose.h"
#include "ControllerMapping.h"
#include "DirectProcess.h"
#include "Vst3Host.h"

#include "ParamTable.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace talmo::test;
namespace vst = Steinberg::Vst;

namespace
{
constexpr int kBlocksAfterTheChange = 8; // longer than the limiter's look-ahead, so the change is heard
constexpr float kValueTolerance = 1.0e-6f;

/** Gives the instance a saved state of the plug-in's own form that keeps every value and learns these controllers,
    and runs the message loop until the host has taken the plug-in's request to read the mapping again: one that
    came after the instance was gone would reach none. */
bool learnFromState(juce::AudioPluginInstance& plugin, const std::vector<std::pair<int, const char*>>& controllers)
{
    // The state carries only its attributes and one CC entry for each controller; no parameter
    // values are written into it.
    juce::XmlElement state("PARAMETERS");
    state.setAttribute("presetIndex", 0);
    state.setAttribute("stateVersion", 1);
    auto* map = state.createNewChildElement("MIDI_LEARN");
    for (const auto& [number, id] : controllers)
    {
        auto* entry = map->createNewChildElement("CC");
        entry->setAttribute("number", number);
        entry->setAttribute("param", id);
    }
    // The recorder has to exist before the state is set, or a request made during that call would
    // go unseen.
    HostRecorder host(plugin);
    // The message loop runs only if the state was accepted. The result is also false when the
    // request never arrives.
    return setComponentState(plugin, state) && pumpUntil([&] { return host.programChanges > 0; });
}

juce::AudioProcessorParameter& ownParameter(juce::AudioPluginInstance& plugin, const char* id)
{
    return *ownParameters(plugin).at(static_cast<size_t>(talmo::paramIndex(id)));
}

void append(std::vector<float>& to, const DirectProcess& direct)
{
    // Takes the whole left block, whatever the length of the last call.
    to.insert(to.end(), direct.left().begin(), direct.left().end());
}
} // namespace

TEST(Vst3Controllers, ALearntControllerIsMappedOnEveryChannelToAnIdentifierNoListedParameterHasAndNoOtherIs)
{
    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    // The mapping object stays alive while the controllers are learnt, because it counts the
    // requests to read the mapping again.
    ControllerMapping host(*plugin);
    ASSERT_TRUE(host.ok());
    // The same four controllers are learnt below, so an identifier found later must come from the
    // learning.
    for (const int controller : { 0, 21, 74, 119 })
        EXPECT_EQ(host.parameterFor(0, controller), vst::kNoParamId) << controller << " before anything is learnt";

    // 0 and 119 are the ends of the range of ordinary controllers; from 120 on they are channel
    // mode messages.
    ASSERT_TRUE(learnFromState(*plugin, { { 0, "od_drive" }, { 21, "master" }, { 74, "l1_tune" }, { 119, "st_wet" } }));
    EXPECT_TRUE(pumpUntil([&] { return host.mappingRestarts > 0; })) << "the host is never asked to read the mapping again";

    // The cases cover the first and last channel and the one just past them. Aftertouch and pitch
    // bend are VST3's own controller numbers above 127, so they are not MIDI controllers that
    // could be learnt.
    const struct
    {
        int channel, controller;
        bool mapped;
    } cases[] = {
        { 0, 21, true },   { 15, 21, true }, { 9, 74, true },  { 0, 0, true },   { 3, 119, true },
        { 0, 22, false },  // not learnt
        { 0, 120, false }, // a channel mode message
        { 0, 127, false }, { 0, vst::kAfterTouch, false }, { 0, vst::kPitchBend, false },
        { 16, 21, false }, // no such channel
    };
    const auto listed = listedIds(*plugin);
    // The list holds one entry for each table row and two more. A mapped controller's identifier
    // must not add to it.
    ASSERT_EQ(listed.size(), talmo::allParams().size() + 2) << "the parameters the host lists are as before";
    std::vector<vst::ParamID> seen;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", controller " << c.controller);
        const auto id = host.parameterFor(c.channel, c.controller);
        EXPECT_EQ(id != vst::kNoParamId, c.mapped);
        if (id == vst::kNoParamId)
            continue;
        EXPECT_EQ(std::count(listed.begin(), listed.end(), id), 0) << "a listed parameter's identifier";
        EXPECT_EQ(id, host.parameterFor(0, c.controller)) << "one identifier on every channel";
        seen.push_back(id);
    }
    // Five mapped cases use four controllers, since 21 appears on two channels. Sorting brings its
    // equal identifiers together, as std::unique drops only neighbouring duplicates, and four must
    // remain.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 4) << "one identifier for each controller";
}

TEST(Vst3Controllers, AMappedControllersValueAtOffsetKChangesTheSoundFromSampleKAsAHostChangeSplitThereDoes)
{
    const struct
    {
        const char* id;
        int value;
        int offset;
    } cases[] = {
        { "master", 0, 200 },   // a level
        { "l1_mute", 127, 77 }, // a switch
        { "od_mode", 127, 31 }, // a choice
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Three instances play the same note: one gets the value through its mapped controller,
        // one through its ordinary parameter at a split call, and one gets no change.
        const auto learnt = loadTalmoVst3(), byHand = loadTalmoVst3(), unchanged = loadTalmoVst3();
        ASSERT_TRUE(learnt != nullptr && byHand != nullptr && unchanged != nullptr);
        ASSERT_TRUE(learnFromState(*learnt, { { 21, c.id } }));
        vst::ParamID id = vst::kNoParamId;
        {
            const ControllerMapping host(*learnt);
            ASSERT_TRUE(host.ok());
            // Channel 4 is as good as any other, since a learnt controller has one identifier on
            // every channel.
            id = host.parameterFor(4, 21);
        }
        ASSERT_NE(id, vst::kNoParamId);
        // A controller value has seven bits, so 0 becomes 0.0 and 127 becomes 1.0.
        const double normalised = c.value / 127.0;

        DirectProcess a(*learnt), b(*byHand), u(*unchanged);
        ASSERT_TRUE(a.ok() && b.ok() && u.ok());
        std::vector<float> withController, split, without;
        for (auto* direct : { &a, &b, &u })
        {
            // The note comes one block before the change, so a sound is already under way when it
            // arrives.
            direct->noteOn(0, 36);
            ASSERT_EQ(direct->process(), Steinberg::kResultOk);
        }
        // The controller's value goes into one whole call at its offset. The other instance splits
        // the same block there: for an offset of 200 it plays samples 0 to 199, sets the
        // parameter, then plays the last 56 with the change at their first sample.
        a.setParameterId(id, normalised, c.offset);
        ASSERT_EQ(a.process(), Steinberg::kResultOk);
        ASSERT_EQ(b.process(0, c.offset), Steinberg::kResultOk);
        b.setParameter(ownParameter(*byHand, c.id), normalised);
        ASSERT_EQ(b.process(c.offset, kBlock - c.offset), Steinberg::kResultOk);
        ASSERT_EQ(u.process(), Steinberg::kResultOk);
        // Each round stores the block before it plays the next, so the first one stored is the
        // block with the change. The block played in the last round is not stored, which leaves 8
        // blocks, or 2048 samples, for each instance.
        for (int block = 0; block < kBlocksAfterTheChange; ++block)
        {
            append(withController, a);
            append(split, b);
            append(without, u);
            for (auto* direct : { &a, &b, &u })
                ASSERT_EQ(direct->process(), Steinberg::kResultOk);
        }

        // Every sample must be equal, with no tolerance: a controller at an offset has to act
        // exactly as a split call does.
        EXPECT_EQ(withController, split);
        // Before the offset the change must leave no trace, so an early change fails here; the
        // next check fails if it has no effect at all.
        EXPECT_TRUE(std::equal(without.begin(), without.begin() + c.offset, withController.begin()));
        EXPECT_FALSE(std::equal(without.begin() + c.offset, without.end(), withController.begin() + c.offset))
            << "the controller changed the sound";
        auto& learntParam = ownParameter(*learnt, c.id);
        // The new value reaches the host's parameter through the message loop, not within the
        // process call, so the test has to pump and wait.
        EXPECT_TRUE(pumpUntil([&] { return std::fabs(learntParam.getValue() - static_cast<float>(normalised)) <= kValueTolerance; }))
            << "the host is never told the controller's value";
    }
}

TEST(Vst3Controllers, AMappedControllerReachesTheProcessorWithoutAllocatingOrLockingOnTheAudioThread)
{
    if (!Watch::counting())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    // The learning and the mapping query come before the counting, so only process calls are
    // measured.
    ASSERT_TRUE(learnFromState(*plugin, { { 7, "master" } }));
    vst::ParamID id = vst::kNoParamId;
    {
        const ControllerMapping host(*plugin);
        ASSERT_TRUE(host.ok());
        id = host.parameterFor(0, 7);
    }
    ASSERT_NE(id, vst::kNoParamId);
    DirectProcess direct(*plugin);
    ASSERT_TRUE(direct.ok());
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(direct.process(), Steinberg::kResultOk);

    constexpr int kRuns = 100;
    long allocations = 0;
    float previousPeak = 0.0f, largestStep = 0.0f;
    for (int i = 0; i < kRuns; ++i)
    {
        if (i % 8 == 0)
            direct.noteOn(0, 36);
        // The value alternates between 20/127 and 120/127, about 0.16 and 0.94, so every call
        // carries a real change. The offset steps by 37 and wraps at the block: call 7 gives 259,
        // which becomes 3.
        direct.setParameterId(id, (i % 2 == 0 ? 20 : 120) / 127.0, (i * 37) % kBlock);
        const Watch watch;
        const auto result = direct.process();
        const auto counts = watch.counts();
        ASSERT_EQ(result, Steinberg::kResultOk);
        allocations += counts.allocations;
        // A value set on the listed parameter costs two listener locks more in the process call; a
        // mapped controller must cost none.
        EXPECT_EQ(counts.locks, 1) << "call " << i << ": the wrapper's callback lock only";
        largestStep = std::max(largestStep, std::fabs(direct.peak() - previousPeak));
        previousPeak = direct.peak();
    }
    EXPECT_EQ(allocations, 0);
    // Without a visible change of level the counts could come from values that were never applied,
    // so the peak has to jump between calls.
    EXPECT_GT(largestStep, 0.01f) << "the controller never moved the level";
}
