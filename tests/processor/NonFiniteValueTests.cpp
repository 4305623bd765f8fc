// A value that is not a finite number, from any host path, leaves every parameter and the sound as they were;
// every finite value behaves exactly as with the framework's own parameter kinds.
#include "ParamTable.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace talmo::test;

namespace
{
// NaN compares unequal to everything, itself included, so the tests below compare with a value
// read beforehand and never with the bad value.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// 48 blocks of 256 frames are 12288 frames, or 256 ms at 48 kHz.
constexpr int kKickBlocks = 48;

/** The framework's own parameter for a row, built as the table says. */
std::unique_ptr<juce::RangedAudioParameter> frameworkParameter(const talmo::ParamDef& row)
{
    const juce::ParameterID id { row.id, 1 };
    switch (row.kind)
    {
        case talmo::ParamKind::Float:
            // An interval of 0 keeps the range continuous, and the final false means the skew is
            // not mirrored about the centre. The text function holds a reference to the row, so
            // the row has to outlive the parameter; in the test below the parameter goes at the
            // end of each pass.
            return std::make_unique<juce::AudioParameterFloat>(
                id, row.name, juce::NormalisableRange<float>(row.minValue, row.maxValue, 0.0f, row.skew, false),
                row.defaultValue,
                juce::AudioParameterFloatAttributes().withStringFromValueFunction(
                    [&row](float value, int) { return juce::String(talmo::formatParamValue(row, value)); }));
        case talmo::ParamKind::Choice:
            // The choices are one string split at "|" with no quote characters, so "A|B|C" gives
            // three entries. The default is an index kept as a float, hence the cast.
            return std::make_unique<juce::AudioParameterChoice>(
                id, row.name, juce::StringArray::fromTokens(row.choices, "|", ""), static_cast<int>(row.defaultValue));
        // Bool leaves the switch for the return at the end, so every path through the function
        // returns a parameter.
        case talmo::ParamKind::Bool:
            break;
    }
    return std::make_unique<juce::AudioParameterBool>(id, row.name, row.defaultValue > 0.5f);
}

/** One kick through the processor's audio callback, both channels in turn. */
std::vector<float> kick(TalmoAudioProcessor& processor)
{
    std::vector<float> out;
    for (int b = 0; b < kKickBlocks; ++b)
    {
        juce::AudioBuffer<float> audio(2, kBlock);
        juce::MidiBuffer midi;
        // The note goes in once, at the first frame; the other 47 blocks carry no events and hold
        // the rest of the sound.
        if (b == 0)
            midi.addEvent(noteOn(1, 36), 0);
        processor.processBlock(audio, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert(out.end(), audio.getReadPointer(ch), audio.getReadPointer(ch) + kBlock);
    }
    return out;
}
} // namespace

// For each table row the processor's parameter and a freshly built framework one get the same
// questions. The comparisons are exact, without a tolerance, so even a different order of float
// arithmetic in a conversion would show.
TEST(NonFiniteValues, EveryParameterAnswersAsTheFrameworksOwnKindForEveryFiniteValue)
{
    const auto processor = preparedProcessor();
    // The last two values lie outside 0 to 1, so the handling of finite values beyond the ends has
    // to agree as well; 0.5 and 0.51 probe the middle, where a two-state parameter changes over.
    const float normalised[] = { 0.0f, 0.1f, 0.25f, 0.333f, 0.5f, 0.51f, 0.75f, 0.999f, 1.0f, -0.5f, 1.5f };
    // Each text goes to each row whatever its kind, so a switch is also asked to read "3.5 kHz"
    // and a frequency to read "DIODE", the empty text or "abc".
    const char* typed[] = { "3.5 kHz", "120", "-6 dB", "On", "off", "yes", "DIODE", "FUZZ", "2", "", "abc" };
    for (const auto& row : talmo::allParams())
    {
        auto& ours = param(*processor, row.id);
        const auto theirs = frameworkParameter(row);
        const auto& range = ours.getNormalisableRange();
        EXPECT_EQ(range.start, theirs->getNormalisableRange().start) << row.id;
        EXPECT_EQ(range.end, theirs->getNormalisableRange().end) << row.id;
        EXPECT_EQ(range.interval, theirs->getNormalisableRange().interval) << row.id;
        EXPECT_EQ(range.skew, theirs->getNormalisableRange().skew) << row.id;
        EXPECT_EQ(ours.getName(1024), theirs->getName(1024)) << row.id;
        EXPECT_EQ(ours.getLabel(), theirs->getLabel()) << row.id;
        EXPECT_EQ(ours.getCategory(), theirs->getCategory()) << row.id;
        EXPECT_EQ(ours.isAutomatable(), theirs->isAutomatable()) << row.id;
        EXPECT_EQ(ours.isMetaParameter(), theirs->isMetaParameter()) << row.id;
        EXPECT_EQ(ours.getDefaultValue(), theirs->getDefaultValue()) << row.id;
        EXPECT_EQ(ours.getNumSteps(), theirs->getNumSteps()) << row.id;
        EXPECT_EQ(ours.isDiscrete(), theirs->isDiscrete()) << row.id;
        EXPECT_EQ(ours.isBoolean(), theirs->isBoolean()) << row.id;
        EXPECT_EQ(ours.getAllValueStrings(), theirs->getAllValueStrings()) << row.id;
        for (const char* text : typed)
            EXPECT_EQ(ours.getValueForText(text), theirs->getValueForText(text)) << row.id << " '" << text << "'";
        for (const float v : normalised)
        {
            EXPECT_EQ(ours.getText(v, 1024), theirs->getText(v, 1024)) << row.id << " " << v;
            EXPECT_EQ(ours.convertFrom0to1(v), theirs->convertFrom0to1(v)) << row.id << " " << v;
            // The processor's parameter is put back after each value. The framework's one needs no
            // such step, because both are set to v before they are compared.
            const float before = ours.getValue();
            ours.setValue(v);
            theirs->setValue(v);
            EXPECT_EQ(ours.getValue(), theirs->getValue()) << row.id << " " << v;
            ours.setValue(before);
        }
    }
}

// One untouched processor gives the expected sound, and each pair of row and bad value gets a
// processor of its own, so a change left by one pair cannot hide in or spoil another. This relies
// on two new processors rendering the same note to identical samples.
TEST(NonFiniteValues, NanOrInfinityOnAnyParameterChangesNeitherItsValueNorTheSound)
{
    const auto untouched = preparedProcessor();
    const auto expected = kick(*untouched);
    for (const auto& row : talmo::allParams())
        for (const float bad : { kNan, kInf, -kInf })
        {
            const auto processor = preparedProcessor();
            auto& p = param(*processor, row.id);
            const float before = p.getValue();
            // The value tree state keeps its own atomic copy of the plain value, apart from the
            // parameter object, so both are read before and after.
            const auto* raw = processor->apvts.getRawParameterValue(row.id);
            const float rawBefore = raw->load();

            p.setValue(bad); // a host that sets the value straight
            EXPECT_EQ(p.getValue(), before) << row.id << " = " << bad;
            p.setValueNotifyingHost(bad); // a host, a state or an automation lane through the framework
            p.beginChangeGesture();
            p.setValueNotifyingHost(bad);
            p.endChangeGesture();
            EXPECT_EQ(p.getValue(), before) << row.id << " = " << bad;
            EXPECT_EQ(raw->load(), rawBefore) << row.id << " = " << bad;

            // Exact equality also catches a NaN in the output: NaN differs from itself, so the
            // vectors could not match.
            EXPECT_EQ(kick(*processor), expected) << row.id << " = " << bad;
        }
}

TEST(NonFiniteValues, APreparationWithABlockLengthOfNoneOrLessPlaysAsUsual)
{
    const auto usual = preparedProcessor();
    const auto expected = kick(*usual);
    // The smallest int is included because its negation does not fit in an int, so arithmetic on
    // the block length meets its extreme case.
    for (const int block : { 0, -1, -5, std::numeric_limits<int>::min() })
    {
        const auto processor = preparedProcessor(kRate, block);
        // Only the announced length is odd: kick() still delivers blocks of 256 frames, and the
        // samples must equal those of a processor prepared with 256.
        EXPECT_EQ(kick(*processor), expected) << block;

        // The mono fold-down grows its scratch buffer to the block the host really delivers.
        processor->prepareToPlay(kRate, block);
        juce::AudioBuffer<float> mono(1, kBlock);
        juce::MidiBuffer midi;
        midi.addEvent(noteOn(1, 36), 0);
        processor->processBlock(mono, midi);
        EXPECT_GT(mono.getMagnitude(0, 0, kBlock), 0.0f) << block;
    }
}
