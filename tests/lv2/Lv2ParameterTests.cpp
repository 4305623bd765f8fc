// The values a host learns through the plug-in's property messages are the plug-in's real plain values.
#include "../realtime/Interpose.h"
#include "Lv2Host.h"
#include "ParamTable.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>

using talmo::test::Lv2Host;

namespace
{
constexpr int kBlock = 256;

std::string propertyUri(const char* id)
{
    return std::string(TALMO_LV2_URI) + ":" + id;
}

/** The processor's own plain value of every parameter, by ID. */
std::map<std::string, float> plainValues(TalmoAudioProcessor& processor)
{
    std::map<std::string, float> values;
    const auto current = processor.currentParams();
    for (const auto& row : talmo::allParams())
        values[row.id] = current(row.id);
    return values;
}

/** The processor's plain values for a program. */
std::map<std::string, float> programValues(int program)
{
    TalmoAudioProcessor processor;
    processor.setCurrentProgram(program);
    return plainValues(processor);
}

/** Compares what the host was told with the expected plain values, for every parameter. */
void expectReported(const Lv2Host& host, const std::map<std::string, float>& expected, const char* when)
{
    const auto& reported = host.reportedValues();
    for (const auto& [id, value] : expected)
    {
        const auto it = reported.find(propertyUri(id.c_str()));
        if (it == reported.end())
        {
            ADD_FAILURE() << when << ": no value reported for " << id;
            continue;
        }
        EXPECT_EQ(it->second, value) << when << ": " << id;
    }
}

LilvState* presetState(Lv2Host& host, int program)
{
    const auto presets = host.presets();
    return program < static_cast<int>(presets.size()) ? host.loadPreset(presets[static_cast<size_t>(program)].first)
                                                      : nullptr;
}
} // namespace

TEST(Lv2Parameters, TheHostLearnsEveryPlainValueAtInstantiationAfterAProgramChangeAndAfterAStateRestore)
{
    constexpr int kProgram = 37;
    Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    ASSERT_TRUE(host.instantiate(48000, kBlock));
    host.run(kBlock);
    expectReported(host, programValues(0), "after instantiation");

    LilvState* preset = presetState(host, kProgram);
    ASSERT_NE(preset, nullptr);
    host.restoreState(preset);
    host.run(kBlock);
    expectReported(host, programValues(kProgram), "after a program change");

    // A sound that is no program: the host moves two values, then another instance restores the state.
    host.setValue(propertyUri("l1_tune"), 61.25f);
    host.setValue(propertyUri("master"), -7.5f);
    host.run(kBlock);
    LilvState* saved = host.saveState();
    ASSERT_NE(saved, nullptr);

    Lv2Host other(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    ASSERT_TRUE(other.instantiate(48000, kBlock));
    other.run(kBlock);
    other.restoreState(saved);
    other.run(kBlock);
    // The same moves on the processor, the way the wrapper applies a host's value.
    TalmoAudioProcessor processor;
    processor.setCurrentProgram(kProgram);
    for (const auto& [id, value] : { std::pair { "l1_tune", 61.25f }, std::pair { "master", -7.5f } })
    {
        auto* param = processor.apvts.getParameter(id);
        param->setValueNotifyingHost(param->convertTo0to1(value));
    }
    const auto expected = plainValues(processor);
    expectReported(other, expected, "after a state restore");

    lilv_state_free(saved);
    lilv_state_free(preset);
}

TEST(Lv2Parameters, APatchGetIsAnsweredForOnePropertyOrForAll)
{
    constexpr int kProgram = 12;
    Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    ASSERT_TRUE(host.instantiate(44100, kBlock));
    LilvState* preset = presetState(host, kProgram);
    ASSERT_NE(preset, nullptr);
    host.restoreState(preset);
    host.run(kBlock);
    const auto values = programValues(kProgram);

    host.forgetReportedValues();
    host.run(kBlock);
    EXPECT_TRUE(host.reportedValues().empty()) << "nothing is repeated without a change or a request";

    host.requestValue(propertyUri("l2_tune"));
    host.run(kBlock);
    ASSERT_EQ(host.reportedValues().size(), 1u);
    EXPECT_EQ(host.reportedValues().at(propertyUri("l2_tune")), values.at("l2_tune"));

    host.forgetReportedValues();
    host.requestValue();
    host.run(kBlock);
    EXPECT_EQ(host.reportedValues().size(), talmo::allParams().size());
    expectReported(host, values, "after a patch:Get for every property");

    lilv_state_free(preset);
}

TEST(Lv2Parameters, RunningWithNotesRequestsAndValueChangesAllocatesNothing)
{
    if (!talmo::test::Watch::counting())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    ASSERT_TRUE(host.instantiate(48000, kBlock));
    host.run(kBlock);

    constexpr int kRuns = 200;
    long allocations = 0;
    for (int i = 0; i < kRuns; ++i)
    {
        if (i % 3 == 0)
            host.noteOn(i % kBlock, 36);
        if (i % 5 == 0)
            host.requestValue();
        if (i % 7 == 0)
            host.requestValue(propertyUri("l3_color"));
        const bool hostSets = i % 4 == 0;
        if (hostSets)
            host.setValue(propertyUri("master"), -0.05f * static_cast<float>(i % 100));
        host.writeInput();
        const talmo::test::Watch watch;
        host.runPlugin(kBlock);
        const auto counts = watch.counts();
        host.readOutput();
        allocations += counts.allocations;
        // The framework's own: its callback lock once per run, and the parameter's and the processor's listener
        // locks when it passes a host's value on. Notes and answered requests add none.
        EXPECT_EQ(counts.locks, hostSets ? 3 : 1) << "run " << i;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(host.reportedValues().size(), talmo::allParams().size());
}

TEST(Lv2Parameters, ALearntControllerInASavedStateMovesItsParameterFromItsFrameAndTheHostIsTold)
{
    // The state a session saved after L1 TUNE learnt controller 74, restored into a plug-in the host runs.
    constexpr int kController = 74, kFrame = 100;
    juce::MemoryBlock learnt;
    {
        TalmoAudioProcessor processor;
        processor.midiLearn.assign(kController, talmo::paramIndex("l1_tune"));
        processor.getStateInformation(learnt);
    }
    Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI), reference(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    ASSERT_TRUE(host.instantiate(48000, kBlock));
    ASSERT_TRUE(reference.instantiate(48000, kBlock));
    LilvState* saved = host.saveState();
    ASSERT_NE(saved, nullptr);
    const std::regex stateString("(StateString> \")[^\"]*\"");
    const auto text = host.stateText(saved);
    lilv_state_free(saved);
    ASSERT_TRUE(std::regex_search(text, stateString)) << text;
    const auto encoded = learnt.toBase64Encoding().toStdString();
    LilvState* withMap = host.stateFromText(std::regex_replace(text, stateString, "$01" + encoded + "\""));
    ASSERT_NE(withMap, nullptr);
    host.restoreState(withMap);
    lilv_state_free(withMap);

    // The controller at its lowest from frame kFrame on, against the same kick without it.
    const auto& tune = talmo::allParams()[static_cast<size_t>(talmo::paramIndex("l1_tune"))];
    host.noteOn(0, 36);
    host.controller(kFrame, kController, 0);
    host.run(kBlock);
    reference.noteOn(0, 36);
    reference.run(kBlock);
    const auto& heard = host.left();
    const auto& plain = reference.left();
    EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + kFrame, plain.begin())) << "nothing moves before its frame";
    EXPECT_FALSE(std::equal(heard.begin() + kFrame, heard.end(), plain.begin() + kFrame)) << "the tune moves at its frame";

    // The host hears of the new value from the plug-in, which tells it from its message thread.
    bool told = false;
    for (int i = 0; i < 200 && !told; ++i)
    {
        juce::Thread::sleep(5);
        host.requestValue(propertyUri("l1_tune"));
        host.run(kBlock);
        const auto it = host.reportedValues().find(propertyUri("l1_tune"));
        told = it != host.reportedValues().end() && it->second == tune.minValue;
    }
    EXPECT_TRUE(told) << "l1_tune reported at " << tune.minValue;
}
