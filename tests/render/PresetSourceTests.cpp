/*
 * Renders sounds through the command-line tool and checks that the chosen preset source decides
 * what is heard: a factory program number, a user bank slot or name, or a preset file. The tests
 * prepare a bank or a preset file, call runTool, then compare output bytes or look at the exit
 * code and error text. Factory programs serve as the reference, since a slot or file holding the
 * same values has to give the same audio. Refused requests must leave no output behind and must
 * not change the bank.
 */
#include "RenderTestSupport.h"

#include "CliError.h"
#include "FactoryPresets.h"
#include "PresetFile.h"
#include "state/PresetManager.h"

#include <gtest/gtest.h>

using namespace talmo::cli;
using namespace talmo::cli::test;

namespace
{
// Indexed by program number, so kFactory[5] and "--preset 5" mean the same sound.
const auto kFactory = talmo::buildFactoryPresets();

std::string bytesOf(const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData(block);
    return { static_cast<const char*>(block.getData()), block.getSize() };
}

// Asks for 32-bit float so that neither dither nor integer rounding gets into the comparison. A
// failed run is noted with EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::string renderBytes(std::vector<std::string> args, const ScratchFolder& scratch, const std::string& name)
{
    args.insert(args.end(), { "--bits", "32f", "-o", scratch.path(name) });
    const auto run = runTool(args);
    EXPECT_EQ(run.code, kExitOk) << run.err;
    return bytesOf(scratch.file(name));
}
} // namespace

TEST(PresetSource, UserSlotsComeFromTheUserBank)
{
    // Numbers from 100 up address the user bank: slot 3 is "103", and the "104" used further down
    // is a slot this bank leaves empty.
    constexpr int kSlot = 3, kSourceProgram = 5;
    const UserBank bank({ { kSlot, "TEST KICK", kFactory[kSourceProgram].values } });
    const ScratchFolder scratch;
    const auto fromSlot = renderBytes({ "--preset", std::to_string(100 + kSlot) }, scratch, "slot.wav");
    EXPECT_TRUE(fromSlot == renderBytes({ "--preset", std::to_string(kSourceProgram) }, scratch, "factory.wav"));
    // The bank stores the name in capitals and the request uses small letters, so the lookup has
    // to ignore case.
    EXPECT_TRUE(fromSlot == renderBytes({ "--preset", "user / test kick" }, scratch, "named.wav"));

    const auto empty = runTool({ "--preset", std::to_string(100 + kSlot + 1), "-o", scratch.path("e.wav") });
    EXPECT_EQ(empty.code, kExitUsage);
    EXPECT_NE(empty.err.find("is an empty user slot"), std::string::npos) << empty.err;
    EXPECT_FALSE(scratch.file("e.wav").exists());
}

TEST(PresetSource, PresetFilesPlayLikeTheProgramTheyWereSavedFrom)
{
    constexpr int kProgram = 7;
    const ScratchFolder scratch;
    juce::XmlElement root("TalmoPreset");
    root.setAttribute("name", juce::String(kFactory[kProgram].displayName()));
    PresetManager::writeValues(root, kFactory[kProgram].values);
    ASSERT_TRUE(root.writeTo(scratch.file("p.talmopreset")));

    EXPECT_TRUE(renderBytes({ "--preset-file", scratch.path("p.talmopreset") }, scratch, "file.wav") ==
                renderBytes({ "--preset", std::to_string(kProgram) }, scratch, "program.wav"));

    struct Bad
    {
        const char* text;
        const char* says;
    };
    // The first text is no XML, the second parses but has another root element, and the third has
    // the right root but an attribute that supplies no parameter value. The file is rewritten for
    // each round.
    for (const Bad& bad : { Bad { "not xml at all", "could not be read" },
                            Bad { "<TalmoUserBank/>", "could not be read" },
                            Bad { "<TalmoPreset name=\"X\" p_nothing=\"1\"/>", "holds no parameter value" } })
    {
        SCOPED_TRACE(bad.text);
        ASSERT_TRUE(scratch.file("bad.talmopreset").replaceWithText(bad.text));
        const auto run = runTool({ "--preset-file", scratch.path("bad.talmopreset"), "-o", scratch.path("bad.wav") });
        // A bad file counts as a failure, whereas the empty slot in the test above counts as wrong
        // usage.
        EXPECT_EQ(run.code, kExitFailure);
        EXPECT_NE(run.err.find(bad.says), std::string::npos) << run.err;
        EXPECT_FALSE(scratch.file("bad.wav").exists());
    }
}

namespace
{
/** Program 7's preset file with some attribute texts replaced (or added). */
void writePresetWith(const juce::File& file, const std::vector<std::pair<std::string, std::string>>& texts)
{
    juce::XmlElement root("TalmoPreset");
    root.setAttribute("name", juce::String(kFactory[7].displayName()));
    PresetManager::writeValues(root, kFactory[7].values);
    // Has to run after writeValues: setAttribute overwrites an attribute that already exists, so
    // the text given here wins.
    for (const auto& [name, text] : texts)
        root.setAttribute(juce::String(name), juce::String::fromUTF8(text.c_str()));
    ASSERT_TRUE(root.writeTo(file));
}
} // namespace

TEST(PresetSource, ValuesThatDoNotPlayAsWrittenAreNamedAndTheFileStillRenders)
{
    const ScratchFolder scratch;
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> texts;
        std::string says; // "" for no line at all
        std::vector<std::string> extra = {};
    };
    // The tune plays between 30 and 90, as "-1e3" and "200" show, so the 4 read from "4\n5" is
    // raised to 30. Input that is not finite gives 48 instead of an end of the range; 1e39 belongs
    // there because the largest float is about 3.4e38. Long text is cut after 20 characters, here
    // "45" and 18 of the 500 x's, and control characters are escaped.
    const Case cases[] = {
        { { { "p_l1_tune", "45" } }, "" },
        { { { "p_l1_tune", " 45 " } }, "" },
        { { { "p_l1_tune", "4.5e1" } }, "" },
        { { { "p_l1_tune", "banana" } }, "1 value not played as written: p_l1_tune=\"banana\" (not a number) plays as 30" },
        { { { "p_l1_tune", "" } }, "p_l1_tune=\"\" (not a number) plays as 30" },
        { { { "p_l1_tune", "46,5" } }, "p_l1_tune=\"46,5\" (read as 46) plays as 46" },
        { { { "p_l1_tune", "200" } }, "p_l1_tune=\"200\" (out of range) plays as 90" },
        { { { "p_l1_tune", "-1e3" } }, "p_l1_tune=\"-1e3\" (out of range) plays as 30" },
        { { { "p_l1_tune", "nan" } }, "p_l1_tune=\"nan\" (not a finite number) plays as 48" },
        { { { "p_l1_tune", "1e39" } }, "p_l1_tune=\"1e39\" (not a finite number) plays as 48" },
        { { { "p_l1_tune", "1e99999999999" } }, "(not a finite number) plays as 48" },
        { { { "p_od_mode", "1.5" } }, "p_od_mode=\"1.5\" (not a step) plays as 2" },
        { { { "p_l1_tune", "4\n5\x1b" } }, "p_l1_tune=\"4\\n5\\x1b\" (read as 4) plays as 30" },
        { { { "p_l1_tune", "45" + std::string(500, 'x') } }, "p_l1_tune=\"45" + std::string(18, 'x') + "...\" (read as 45)" },
        { { { "p_l1_tune", "banana" } }, "", { "--set", "l1_tune=40" } }, // --set decides, the file's text does not count
        { { { "p_l1_tune", "x" }, { "p_l1_decay", "x" }, { "p_l2_tune", "x" }, { "p_l3_tune", "x" }, { "p_l1_penv", "x" },
            { "p_l1_ptime", "x" }, { "p_od_mode", "9" } },
          "7 values not played as written: p_l1_decay=\"x\" (not a number) plays as 0.08, " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.says.empty() ? c.texts.front().second : c.says);
        writePresetWith(scratch.file("v.talmopreset"), c.texts);
        std::vector<std::string> args = { "--preset-file", scratch.path("v.talmopreset"), "--seconds", "0.1", "-o",
                                          scratch.path("v.wav") };
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto run = runTool(args);
        EXPECT_EQ(run.code, kExitOk) << run.err;
        EXPECT_TRUE(scratch.file("v.wav").existsAsFile()) << "the sound renders with the values it plays";
        if (c.says.empty())
            EXPECT_EQ(run.err, "");
        else
        {
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            // With start position 0, rfind can match only at the very beginning, which makes this
            // a prefix test.
            EXPECT_EQ(run.err.rfind("talmo-render: --preset-file ", 0), 0u) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            // A noted value is written as name="text" and the texts above contain no equals sign,
            // so counting the signs counts the values listed.
            EXPECT_LE(std::count(run.err.begin(), run.err.end(), '='), static_cast<long>(kNotedValues)) << run.err;
        }
        // Without this, the existence check of the next round could pass on the file left by this
        // one.
        scratch.file("v.wav").deleteFile();
    }
}

TEST(PresetSource, AnUnreadableUserBankIsReportedNotTakenAsEmpty)
{
    const UserBank bank({ { 0, "MINE", kFactory[5].values } });
    const ScratchFolder scratch;
    {
        SCOPED_TRACE("no output may replace the user bank");
        const auto before = bytesOf(bank.file);
        // Slot 0 is filled, so the request is good except for its output path, which is the bank
        // itself.
        const auto run = runTool({ "--preset", "100", "--seconds", "0.1", "-o", bank.file.getFullPathName().toStdString() });
        EXPECT_EQ(run.code, kExitUsage);
        EXPECT_NE(run.err.find("is the user bank"), std::string::npos) << run.err;
        EXPECT_TRUE(bytesOf(bank.file) == before);
    }
    // The tag is cut off before its end, so the file exists and has content but does not parse.
    ASSERT_TRUE(bank.file.replaceWithText("<TalmoUserBank><Preset slot=\"0\""));
    const auto broken = bytesOf(bank.file);

    auto exportRun = runTool({ "--export-factory", scratch.path("kit"), "--user", "--seconds", "0.1" });
    EXPECT_EQ(exportRun.code, kExitFailure);
    EXPECT_NE(exportRun.err.find("--user: the user bank "), std::string::npos) << exportRun.err;
    EXPECT_NE(exportRun.err.find("cannot be read (not a TALMO user bank"), std::string::npos) << exportRun.err;
    // This also holds when the folder was not created, since a missing folder has no children.
    EXPECT_TRUE(scratch.file("kit").findChildFiles(juce::File::findFiles, false).isEmpty()) << "nothing written";

    // "100" is slot 0, which held a sound before the bank was broken. The exit code is that of an
    // empty slot, but the message has to give the unreadable bank as the reason.
    const auto slot = runTool({ "--preset", "100", "--seconds", "0.1", "-o", scratch.path("s.wav") });
    EXPECT_EQ(slot.code, kExitUsage);
    EXPECT_NE(slot.err.find("is an empty user slot because the user bank"), std::string::npos) << slot.err;
    EXPECT_TRUE(bytesOf(bank.file) == broken) << "the renderer never rewrites the bank";
}
