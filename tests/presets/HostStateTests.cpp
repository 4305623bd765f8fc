/*
 * Saves a processor's state as a host would, changes or damages the block, and restores it to see
 * what arrives. A block comes from getStateInformation() in JUCE's XML-in-binary form, some tests
 * edit the XML inside, and setStateInformation() takes it back. Results are judged by a
 * fingerprint of parameter values and program index, or by single parameters. The processors share
 * one bank file on disk, which the fixture deletes before and after a test, so a processor made
 * later reads the slots an earlier one stored.
 */
#include "PresetTestSupport.h"
#include "state/HostState.h"

#include <gtest/gtest.h>

#include <random>

using namespace talmo;
using namespace talmo::test;

namespace
{
constexpr int kLastProgram = PresetManager::kNumPrograms - 1;
constexpr int kRandomBlobs = 500;
// Lengths are drawn modulo this, so they run from 0 to 4095.
constexpr int kRandomBlobMaxBytes = 4096;
// A fixed seed makes a failure repeatable.
constexpr unsigned kRandomSeed = 2024;
const char* const kMagic = "VC2!";
constexpr int kHeaderBytes = 8;

/** Processors of these tests use the preset folder of the temporary HOME; its bank starts empty. */
struct HostState : ::testing::Test
{
    void SetUp() override { bankFile().deleteFile(); }
    void TearDown() override { bankFile().deleteFile(); }
    static juce::File bankFile() { return PresetManager::presetFolder().getChildFile(BankFile::kFileName); }

    // The ID must be in the parameter table; the pointer isn't checked.
    static float plain(TalmoAudioProcessor& p, const char* id)
    {
        const auto* param = p.apvts.getParameter(id);
        return param->convertFrom0to1(param->getValue());
    }

    static juce::MemoryBlock stateOf(TalmoAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation(block);
        return block;
    }

    static juce::MemoryBlock blobOf(const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(xml, block);
        return block;
    }

    static void restore(TalmoAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    }

    /** Everything a restore may change: normalised parameter values and the program index. */
    static std::vector<float> fingerprint(TalmoAudioProcessor& p)
    {
        std::vector<float> values;
        for (const auto& row : allParams())
            values.push_back(p.apvts.getParameter(row.id)->getValue());
        // The index is part of the comparison, so a restore that changes nothing else is still
        // noticed. Numbers this small are exact as floats.
        values.push_back(static_cast<float>(p.getCurrentProgram()));
        return values;
    }

    /** A processor in a state away from the start-up one: edited values and a program index of 42. */
    static std::unique_ptr<TalmoAudioProcessor> edited()
    {
        auto p = std::make_unique<TalmoAudioProcessor>();
        // Selecting a program loads its values, so the second apply must come after it: the index
        // stays 42 while the values are no longer those of program 42.
        p->presetManager.apply(distinctValues(0.37f));
        p->setCurrentProgram(42);
        p->presetManager.apply(distinctValues(0.61f));
        return p;
    }
};
} // namespace

TEST_F(HostState, FreshInstanceIsFactoryProgramZero)
{
    TalmoAudioProcessor p;
    EXPECT_EQ(p.getCurrentProgram(), 0);
    const auto& first = p.presetManager.factoryPresets.at(0);
    for (const auto& row : allParams())
        EXPECT_NEAR(plain(p, row.id), first.values.at(row.id), (row.maxValue - row.minValue) * 1e-6f) << row.id;
}

// Programs 0 to 99 are the factory presets and 100 to 199 the user slots. Slot names count from
// one: slot 9 is program 109, and an empty slot 99 reads EMPTY 100. An index outside the range is
// taken to the nearer end, so 250 names program 199 and -3 names program 0.
TEST_F(HostState, ProgramList)
{
    TalmoAudioProcessor p;
    EXPECT_EQ(p.getNumPrograms(), PresetManager::kNumPrograms);
    EXPECT_EQ(p.getProgramName(0), "HARD TECHNO / WAREHOUSE HAMMER");
    EXPECT_EQ(p.getProgramName(99), "LO-FI / LAST TAL");
    EXPECT_EQ(p.getProgramName(100), "USER / EMPTY 001");
    EXPECT_EQ(p.getProgramName(250), p.getProgramName(kLastProgram));
    EXPECT_EQ(p.getProgramName(kLastProgram), "USER / EMPTY 100");
    EXPECT_EQ(p.getProgramName(-3), p.getProgramName(0));

    p.presetManager.storeUser(9, "mine");
    EXPECT_EQ(p.getProgramName(109), "USER / MINE");
}

TEST_F(HostState, SelectingPrograms)
{
    TalmoAudioProcessor p;
    p.setCurrentProgram(7);
    const auto before = fingerprint(p);
    // Selecting an empty slot changes nothing: the values and the index 7 both stay, as the
    // fingerprint holds both.
    p.setCurrentProgram(150);
    EXPECT_EQ(fingerprint(p), before) << "slot 50 is empty";

    p.presetManager.apply(distinctValues(0.5f));
    // A negative index selects program 0 and loads its values over the edits.
    p.setCurrentProgram(-3);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.presetManager.snapshot().at("l1_tune"), p.presetManager.factoryPresets[0].values.at("l1_tune"));
}

TEST_F(HostState, RoundTripIsExactAndByteIdentical)
{
    for (const bool userSlot : { false, true })
    {
        SCOPED_TRACE(userSlot);
        auto source = edited();
        if (userSlot)
        {
            // storeUser selects the slot, which makes the index 157; the later apply leaves it
            // there.
            source->presetManager.storeUser(57, "saved");
            source->presetManager.apply(distinctValues(0.83f)); // edits after selecting the slot
        }
        const auto saved = stateOf(*source);

        TalmoAudioProcessor target;
        restore(target, saved);
        EXPECT_EQ(fingerprint(target), fingerprint(*source));
        EXPECT_EQ(target.getCurrentProgram(), userSlot ? PresetManager::kNumFactory + 57 : 42);
        for (const auto& row : allParams())
            EXPECT_EQ(*target.apvts.getRawParameterValue(row.id), *source->apvts.getRawParameterValue(row.id))
                << row.id;

        // Saving what was restored must give the same bytes, so repeated loading and saving can't
        // drift.
        EXPECT_EQ(stateOf(target), saved);
        bankFile().deleteFile();
    }
}

TEST_F(HostState, BlobLayout)
{
    auto p = edited();
    const auto blob = stateOf(*p);
    const auto* bytes = static_cast<const char*>(blob.getData());
    // Guards the subtractions below, which would wrap round in an unsigned size.
    ASSERT_GT(blob.getSize(), static_cast<size_t>(kHeaderBytes + 1));
    EXPECT_EQ(std::string(bytes, 4), kMagic);
    // The stated length leaves out the 8 header bytes and the closing zero: a block of 1009 bytes
    // says 1000.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), static_cast<juce::uint32>(blob.getSize() - 9));
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);
    const std::string text(bytes + kHeaderBytes, blob.getSize() - kHeaderBytes - 1);
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";

    const auto xml = juce::parseXML(juce::String::fromUTF8(text.c_str()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "PARAMETERS");
    EXPECT_EQ(xml->getStringAttribute("presetIndex"), "42");
    EXPECT_EQ(xml->getStringAttribute("stateVersion"), "1");
    EXPECT_EQ(xml->getNumChildElements(), static_cast<int>(allParams().size()));
    for (const auto& row : allParams())
    {
        const auto* child = xml->getChildByAttribute("id", row.id);
        ASSERT_NE(child, nullptr) << row.id;
        EXPECT_EQ(child->getTagName(), "PARAM");
        EXPECT_FLOAT_EQ(static_cast<float>(child->getDoubleAttribute("value")), plain(*p, row.id)) << row.id;
    }
}

TEST_F(HostState, SavedPresetIndexIsLimited)
{
    // Numbers are brought into 0 to 199, and text without a number or no attribute gives 0. 137 is
    // taken although slot 37 is empty, unlike a selection through setCurrentProgram().
    const struct
    {
        const char* text; // null: attribute removed
        int expected;
    } cases[] = { { "250", kLastProgram }, { "-5", 0 }, { nullptr, 0 }, { "abc", 0 },
                  { "99999999999999999999", kLastProgram }, { "137", 137 } };

    auto source = edited();
    // stateOf() is called twice, for the data and for the size. The temporary blocks live until
    // the call is over, and two saves of an unchanged processor are equal.
    const auto saved = juce::AudioProcessor::getXmlFromBinary(stateOf(*source).getData(),
                                                              static_cast<int>(stateOf(*source).getSize()));
    ASSERT_NE(saved, nullptr);
    for (const auto& c : cases)
    {
        // A copy, because each case edits it and the next must start from the saved state.
        auto xml = std::make_unique<juce::XmlElement>(*saved);
        if (c.text == nullptr)
            xml->removeAttribute("presetIndex");
        else
            xml->setAttribute("presetIndex", c.text);
        xml->removeAttribute("stateVersion"); // not read back: a state without it loads the same

        TalmoAudioProcessor target;
        // Away from program 0, so that an expected 0 has to come from the restore.
        target.setCurrentProgram(3);
        restore(target, blobOf(*xml));
        EXPECT_EQ(target.getCurrentProgram(), c.expected) << (c.text ? c.text : "missing");
        EXPECT_EQ(plain(target, "master"), plain(*source, "master"));
    }
}

TEST_F(HostState, TreeRules)
{
    auto source = edited();
    auto xml = juce::AudioProcessor::getXmlFromBinary(stateOf(*source).getData(),
                                                      static_cast<int>(stateOf(*source).getSize()));
    ASSERT_NE(xml, nullptr);
    // The tree departs from a saved one in four ways: a child with no value, a child taken out, a
    // child whose ID the table doesn't hold, and a root name in lower case, which is still
    // accepted.
    xml->getChildByAttribute("id", "l1_tune")->removeAttribute("value");
    xml->removeChildElement(xml->getChildByAttribute("id", "l2_tune"), true);
    xml->createNewChildElement("PARAM")->setAttribute("id", "from_the_future");
    xml->setTagName("parameters");

    TalmoAudioProcessor target;
    // Read before the restore, since a parameter without a child keeps what it had.
    const float l2Before = plain(target, "l2_tune");
    restore(target, blobOf(*xml));
    EXPECT_FLOAT_EQ(plain(target, "l1_tune"), findParam("l1_tune")->defaultValue) << "no value: the default";
    EXPECT_FLOAT_EQ(plain(target, "l2_tune"), l2Before) << "no child: unchanged";
    EXPECT_FLOAT_EQ(plain(target, "master"), plain(*source, "master"));

    const auto again = juce::AudioProcessor::getXmlFromBinary(stateOf(target).getData(),
                                                              static_cast<int>(stateOf(target).getSize()));
    ASSERT_NE(again, nullptr);
    // An unknown ID is carried into the next save, and the child that was absent is written again.
    EXPECT_NE(again->getChildByAttribute("id", "from_the_future"), nullptr);
    EXPECT_NE(again->getChildByAttribute("id", "l2_tune"), nullptr);
}

TEST_F(HostState, ForeignRootIsIgnored)
{
    auto source = edited();
    auto xml = juce::AudioProcessor::getXmlFromBinary(stateOf(*source).getData(),
                                                      static_cast<int>(stateOf(*source).getSize()));
    ASSERT_NE(xml, nullptr);
    // The block stays well-formed and differs by its root name alone, so the name decides.
    xml->setTagName("OTHER_PLUGIN");

    TalmoAudioProcessor target;
    const auto before = fingerprint(target);
    restore(target, blobOf(*xml));
    EXPECT_EQ(fingerprint(target), before);
}

TEST_F(HostState, NonFiniteValuesGiveTheDefault)
{
    auto source = edited();
    auto xml = juce::AudioProcessor::getXmlFromBinary(stateOf(*source).getData(),
                                                      static_cast<int>(stateOf(*source).getSize()));
    ASSERT_NE(xml, nullptr);
    // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it would turn into
    // infinity on conversion. The other texts spell infinity or NaN, or have an exponent that is
    // too large for a double as well.
    const struct
    {
        const char* id;
        const char* text;
    } bad[] = { { "master", "nan" }, { "l1_tune", "inf" }, { "l2_tune", "-inf" }, { "l3_tune", "1e39" },
                { "l1_decay", "-NaN" }, { "l2_decay", "1e2100000023840" } };
    for (const auto& b : bad)
        xml->getChildByAttribute("id", b.id)->setAttribute("value", b.text);
    // The parameter tree reads a matching "id" under any tag, so a retagged child must be checked too.
    xml->getChildByAttribute("id", "l2_decay")->setTagName("OTHER");

    TalmoAudioProcessor target;
    restore(target, blobOf(*xml));
    for (const auto& b : bad)
    {
        EXPECT_FLOAT_EQ(plain(target, b.id), findParam(b.id)->defaultValue) << b.id;
        EXPECT_TRUE(std::isfinite(*target.apvts.getRawParameterValue(b.id))) << b.id;
    }
    EXPECT_EQ(plain(target, "od_mix"), plain(*source, "od_mix")) << "the finite values are restored";
    EXPECT_EQ(target.getCurrentProgram(), 42);
}

TEST_F(HostState, RandomBlobsAreIgnored)
{
    TalmoAudioProcessor target;
    target.setCurrentProgram(11);
    const auto before = fingerprint(target);

    std::mt19937 rng(kRandomSeed);
    for (int i = 0; i < kRandomBlobs; ++i)
    {
        std::vector<char> blob(rng() % kRandomBlobMaxBytes);
        for (auto& b : blob)
            b = static_cast<char>(rng() & 0xFF);
        if (i % 2 == 0 && blob.size() >= kHeaderBytes)
            std::copy(kMagic, kMagic + 4, blob.begin()); // past the magic check, into the parser
        target.setStateInformation(blob.data(), static_cast<int>(blob.size()));
    }
    // No data at all counts as one more block to ignore.
    target.setStateInformation(nullptr, 0);
    EXPECT_EQ(fingerprint(target), before);
}

TEST_F(HostState, TruncatedBlobsAreIgnored)
{
    auto source = edited();
    const auto saved = stateOf(*source);
    const auto* bytes = static_cast<const char*>(saved.getData());

    TalmoAudioProcessor target;
    target.setCurrentProgram(11);
    const auto before = fingerprint(target);
    // Every cut that loses part of the text; only the final zero byte may go.
    for (size_t size = 0; size + 1 < saved.getSize(); ++size)
    {
        target.setStateInformation(bytes, static_cast<int>(size));
        // ASSERT ends the test at the first bad cut, as later ones would be compared against an
        // altered target.
        ASSERT_EQ(fingerprint(target), before) << "cut at " << size;
    }
    // Without the closing zero the text is still complete, so the state loads.
    target.setStateInformation(bytes, static_cast<int>(saved.getSize() - 1));
    EXPECT_EQ(fingerprint(target), fingerprint(*source));
}

TEST_F(HostState, RestoreCorruptsNoBankAndKeepsStoredSlots)
{
    TalmoAudioProcessor p;
    p.presetManager.storeUser(0, "stored");
    const auto stored = p.presetManager.userSlots[0].values;
    p.presetManager.apply(distinctValues(0.2f));
    // The restore replaces the parameters of p with those of another processor, while slot 0 must
    // keep what was stored.
    restore(p, stateOf(*edited()));
    EXPECT_EQ(p.presetManager.userSlots[0].values, stored) << "the state holds parameters, not the bank";
}
