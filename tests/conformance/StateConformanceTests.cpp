#include "../processor/ProcessorTestSupport.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace talmo::test;

namespace
{
constexpr int kHeaderBytes = 8;

juce::MemoryBlock stateOf(TalmoAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

std::vector<float> normalisedValues(TalmoAudioProcessor& p)
{
    std::vector<float> v;
    for (auto* param : p.getParameters())
        v.push_back(param->getValue());
    return v;
}

/** The plain values the audio thread reads, in table order. */
std::vector<float> plainValues(TalmoAudioProcessor& p)
{
    std::vector<float> v;
    for (const auto& row : talmo::allParams())
        v.push_back(p.apvts.getRawParameterValue(row.id)->load());
    return v;
}

/** Restores a state into a fresh processor and checks that it plays the same program with the same values and
    saves the same bytes again. */
void expectExactRoundTrip(TalmoAudioProcessor& source, const std::string& what)
{
    const auto saved = stateOf(source);
    TalmoAudioProcessor target;
    target.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(target.getCurrentProgram(), source.getCurrentProgram()) << what;
    EXPECT_EQ(plainValues(target), plainValues(source)) << what;
    EXPECT_TRUE(stateOf(target) == saved) << what << ": saved again, the bytes differ";
}
} // namespace

TEST(StateConformance, EveryFactoryProgramAndAFullUserBankRoundTripExactly)
{
    TalmoAudioProcessor source;
    for (int program = 0; program < PresetManager::kNumFactory; ++program)
    {
        source.setCurrentProgram(program);
        expectExactRoundTrip(source, source.getProgramName(program).toStdString());
    }

    // Fill every user slot with its own sound, then round-trip each user program.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int slot = 0; slot < PresetManager::kNumUserSlots; ++slot)
    {
        for (auto* param : source.getParameters())
            param->setValueNotifyingHost(unit(rng));
        source.presetManager.storeUser(slot, "SLOT " + juce::String(slot));
    }
    for (int slot = 0; slot < PresetManager::kNumUserSlots; ++slot)
    {
        const int program = PresetManager::kNumFactory + slot;
        source.setCurrentProgram(program);
        ASSERT_EQ(source.getCurrentProgram(), program);
        expectExactRoundTrip(source, source.getProgramName(program).toStdString());
    }
}

TEST(StateConformance, BitFlippedBlobsNeverLeaveAnInvalidSound)
{
    constexpr int kFlips = 600;
    TalmoAudioProcessor source;
    source.setCurrentProgram(42);
    const auto good = stateOf(source);
    std::mt19937 rng(11);
    int ignored = 0;
    for (int k = 0; k < kFlips; ++k)
    {
        auto bad = good;
        const auto bit = rng() % (bad.getSize() * 8);
        static_cast<char*>(bad.getData())[bit / 8] ^= static_cast<char>(1 << (bit % 8));

        TalmoAudioProcessor target;
        target.setCurrentProgram(7);
        const auto before = normalisedValues(target);
        target.setStateInformation(bad.getData(), static_cast<int>(bad.getSize()));
        const bool unchanged = normalisedValues(target) == before && target.getCurrentProgram() == 7;
        ignored += unchanged;
        // A flip in the magic number or the length field makes the blob foreign: it is ignored.
        if (bit / 8 < kHeaderBytes)
        {
            EXPECT_TRUE(unchanged) << "flip of bit " << bit;
        }
        // Anywhere else the blob may still be a valid state (a digit of a value changed); then it must restore
        // a sound the rest of the system can rely on.
        EXPECT_GE(target.getCurrentProgram(), 0);
        EXPECT_LT(target.getCurrentProgram(), PresetManager::kNumPrograms);
        for (const float v : normalisedValues(target))
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "flip of bit " << bit;
    }
    EXPECT_GT(ignored, 0);
}

TEST(StateConformance, AStateThatRepeatsAnAttributeIsIgnored)
{
    // XML forbids it; attribute lookups would read the first value and the parameter tree the last.
    TalmoAudioProcessor source;
    source.setCurrentProgram(5);
    auto xml = juce::AudioProcessor::getXmlFromBinary(stateOf(source).getData(), static_cast<int>(stateOf(source).getSize()));
    ASSERT_NE(xml, nullptr);
    auto text = xml->toString(juce::XmlElement::TextFormat().singleLine());
    text = text.replaceFirstOccurrenceOf("value=", "value=\"1e2100000023840\" value=");
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
    out << text;
    out.writeByte(0);

    TalmoAudioProcessor target;
    target.setCurrentProgram(7);
    const auto before = plainValues(target);
    target.setStateInformation(out.getData(), static_cast<int>(out.getDataSize()));
    EXPECT_EQ(plainValues(target), before);
    EXPECT_EQ(target.getCurrentProgram(), 7);
}
