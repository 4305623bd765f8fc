// The parameters as a VST3 host lists them, and the changes the plug-in reports to it: a program change made by
// the host, the values a host reads again after it, and a knob dragged in the plug-in's editor.
#include "ExpectedValues.h"
#include "Vst3Host.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::test;

namespace
{
constexpr float kValueTolerance = 1.0e-6f;
constexpr int kProgram = 37;

std::string textAt(juce::AudioProcessorParameter& param, float value)
{
    return param.getText(value, 128).toStdString();
}
} // namespace

TEST(Vst3Parameters, EveryParameterHasTheTablesNameRangeDefaultTextsAndProgramZerosValue)
{
    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    const auto& table = talmo::allParams();
    // Besides the processor's own, the wrapper's bypass and program parameters, and nothing else.
    EXPECT_EQ(plugin->getParameters().size(), static_cast<int>(table.size()) + 2);
    ASSERT_NE(plugin->getBypassParameter(), nullptr);
    EXPECT_EQ(plugin->getBypassParameter()->getName(64), "Bypass");
    ASSERT_NE(programParameter(*plugin), nullptr);
    const auto own = ownParameters(*plugin);
    ASSERT_EQ(own.size(), table.size());

    const auto program0 = factoryProgramValues(0);
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        auto& param = *own[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(param.getName(128).toStdString(), row.name);
        EXPECT_TRUE(param.isAutomatable());
        EXPECT_EQ(textAt(param, 0.0f), valueText(row, row.minValue));
        EXPECT_EQ(textAt(param, 1.0f), valueText(row, row.maxValue));
        EXPECT_NEAR(param.getDefaultValue(), normalised(row, row.defaultValue), kValueTolerance);
        EXPECT_EQ(textAt(param, param.getDefaultValue()), valueText(row, row.defaultValue));
        EXPECT_NEAR(param.getValue(), normalised(row, program0[i]), kValueTolerance) << "a new instance plays program 0";
        EXPECT_EQ(textAt(param, param.getValue()), valueText(row, program0[i]));
    }
}

TEST(Vst3Parameters, AProgramChangeReachesTheHostAsTheProgramsParameterValues)
{
    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    const auto own = ownParameters(*plugin);
    const auto& table = talmo::allParams();
    ASSERT_EQ(own.size(), table.size());
    const auto before = factoryProgramValues(0), after = factoryProgramValues(kProgram);
    std::vector<size_t> moved;
    for (size_t i = 0; i < table.size(); ++i)
        if (before[i] != after[i])
            moved.push_back(i);
    ASSERT_GT(moved.size(), 10u) << "the programs are too alike to show anything";

    HostRecorder host(*plugin);
    plugin->setCurrentProgram(kProgram);
    // The plug-in applies the program when the host's controller side hears of it, and reports the values it
    // set with its next process call.
    const auto reported = [&] {
        play(*plugin, 1, -1);
        for (const auto i : moved)
            if (!(std::fabs(host.lastValue[static_cast<size_t>(own[i]->getParameterIndex())] -
                            normalised(table[i], after[i])) <= kValueTolerance))
                return false;
        return true;
    };
    EXPECT_TRUE(pumpUntil(reported));
    EXPECT_EQ(plugin->getCurrentProgram(), kProgram);
    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE(table[i].id);
        EXPECT_NEAR(own[i]->getValue(), normalised(table[i], after[i]), kValueTolerance);
        EXPECT_EQ(textAt(*own[i], own[i]->getValue()), valueText(table[i], after[i]));
    }
}

TEST(Vst3Parameters, AProgramTheHostChoosesFromItsOwnThreadReachesItBeforeTheCallReturnsAndStaysWhenItReadsAgain)
{
    // The host chooses the program through the plug-in's program parameter from its own thread (the plug-in's
    // message thread is another), as Ardour does, and later reads every value from the plug-in's controller again
    // when the plug-in asks it to. Ardour then sends each value that differs from what it last heard back to the
    // processor. No process call comes in between here: the values can only come from the controller.
    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    const auto own = ownParameters(*plugin);
    const auto& table = talmo::allParams();
    ASSERT_EQ(own.size(), table.size());
    const auto after = factoryProgramValues(kProgram);

    HostRecorder host(*plugin);
    plugin->setCurrentProgram(kProgram);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_NEAR(host.lastValue[static_cast<size_t>(own[i]->getParameterIndex())], normalised(table[i], after[i]),
                    kValueTolerance)
            << table[i].id << " as the host heard it within its call";
    ASSERT_TRUE(pumpUntil([&] { return host.programChanges > 0; })) << "the host is never asked to read the values again";
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_NEAR(own[i]->getValue(), normalised(table[i], after[i]), kValueTolerance)
            << table[i].id << " as the host read it again from the controller";
}
