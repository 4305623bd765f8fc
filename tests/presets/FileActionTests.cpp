/*
 * Exercises importing and exporting presets and whole banks as the panel's file commands do, but
 * without opening a dialog. The fixture joins a temporary folder, a manager working in it and a
 * collector for messages. A test writes a small XML file, passes it to an action together with the
 * collector's sink, and then checks the slots, the live sound, the bank file's bytes and the
 * messages. The later tests cover what comes before an action: the chooser's setup and the file
 * name it suggests.
 */
#include "PresetTestSupport.h"
#include "ui/panel/FileChoosers.h"

#include <gtest/gtest.h>

using namespace talmo;
using namespace talmo::test;
using namespace talmo::fileactions;
using namespace talmo::panel;

namespace
{
constexpr int kLastSlot = PresetManager::kNumUserSlots - 1;
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The order of the members matters: rig is built from folder, and m refers into rig, so each has
// to be declared after the one it uses.
struct FileActions : ::testing::Test
{
    TempFolder folder;
    Rig rig { folder.dir };
    PresetManager& m = rig.manager;
    Messages messages;

    // Sets the slots directly, which touches memory only, so the bank is saved once at the end. A
    // single value is enough for a slot to count as taken.
    void fillEverySlot()
    {
        for (int slot = 0; slot < PresetManager::kNumUserSlots; ++slot)
            m.userSlots[static_cast<size_t>(slot)].values = { { "l1_tune", 40.0f } };
        m.saveUserBank();
    }

    // Uses one fixed file name, so a second call in a test replaces the first file.
    juce::File presetFile(const std::string& root)
    {
        return folder.write("in.talmopreset", kDeclaration + root);
    }
};
} // namespace

TEST_F(FileActions, ImportIntoFullBankOverwritesLastSlotAndSelectsIt)
{
    fillEverySlot();
    // Moves the live sound away from the defaults, so that the l1_tune check below shows the
    // import resetting what the preset does not mention.
    m.apply(distinctValues(0.7f));
    ASSERT_TRUE(importPreset(m, presetFile("<TalmoPreset name=\"HARD TECHNO / Big one\" p_master=\"-3\"/>"),
                             messages.sink()));

    EXPECT_TRUE(messages.texts.empty());
    // Only the part after the last " / " becomes the name, in capitals.
    EXPECT_EQ(m.userSlots[kLastSlot].name, "BIG ONE");
    EXPECT_EQ(m.userSlots[kLastSlot].values, (PresetManager::Values { { "master", -3.0f } }));
    // User slots come after the factory programs, so the last slot is also the last program.
    EXPECT_EQ(m.currentIndex, PresetManager::kNumPrograms - 1);
    EXPECT_FLOAT_EQ(rig.plain("master"), -3.0f);
    EXPECT_FLOAT_EQ(rig.plain("l1_tune"), findParam("l1_tune")->defaultValue);

    PresetManager reread(rig.processor.apvts, folder.dir);
    EXPECT_EQ(reread.userSlots[kLastSlot].name, "BIG ONE");
}

TEST_F(FileActions, ImportWithoutKnownValueLeavesTheFullBankWhole)
{
    fillEverySlot();
    const auto before = m.userSlots[kLastSlot];
    const auto bankBytes = bytesOf(folder.bank());
    // Set without loading anything, just to have an index that a wrongly applied import would
    // change.
    m.currentIndex = 5;

    // Neither attribute counts: p_unknown names no parameter, and master lacks the p_ prefix. With
    // no value left the preset is refused before a slot is given up for it.
    EXPECT_FALSE(importPreset(m, presetFile("<TalmoPreset name=\"EMPTY\" p_unknown=\"1\" master=\"2\"/>"),
                              messages.sink()));
    EXPECT_EQ(messages.texts, std::vector<juce::String> { kReadError });
    EXPECT_EQ(m.userSlots[kLastSlot].name, before.name);
    EXPECT_EQ(m.userSlots[kLastSlot].values, before.values);
    EXPECT_EQ(m.currentIndex, 5);
    EXPECT_EQ(bytesOf(folder.bank()), bankBytes);
}

TEST_F(FileActions, ImportedNames)
{
    // " / " with spaces separates categories, so "A / B / c d" keeps C D, while the bare slash in
    // "A/B" is merely dropped. Without a name attribute the file's own name is used.
    const struct
    {
        const char* root;
        const char* fileName;
        const char* expected;
    } cases[] = {
        { "<TalmoPreset p_master=\"1\"/>", "my kick.talmopreset", "MY KICK" },
        { "<talmopreset name=\"A / B / c d\" p_master=\"1\"/>", "x.talmopreset", "C D" },
        { "<TalmoPreset name=\"A/B\" p_master=\"1\"/>", "x.talmopreset", "AB" },
        { "<TalmoPreset name=\"\" p_master=\"1\"/>", "x.talmopreset", "MY KICK 001" },
    };
    for (const auto& c : cases)
    {
        // Frees slot 0 so that each import lands there. On the first pass the slot is already
        // empty, and deleting it must still succeed.
        ASSERT_TRUE(m.deleteUser(0));
        ASSERT_TRUE(importPreset(m, folder.write(c.fileName, kDeclaration + c.root), {})) << c.root;
        EXPECT_EQ(m.userSlots[0].name, c.expected) << c.root;
    }
}

TEST_F(FileActions, CancelledOrMissingFilesDoNothingSilently)
{
    m.storeUser(0, "a");
    const auto bankBytes = bytesOf(folder.bank());
    const auto sink = messages.sink();
    EXPECT_FALSE(importPreset(m, juce::File(), sink));
    EXPECT_FALSE(importPreset(m, folder.file("missing.talmopreset"), sink));
    // A folder is not a file to import, and is passed over like a missing one.
    EXPECT_FALSE(importPreset(m, folder.dir, sink));
    EXPECT_FALSE(importBank(m, juce::File(), sink));
    EXPECT_FALSE(importBank(m, folder.file("missing.talmobank"), sink));
    EXPECT_FALSE(exportPreset(m, juce::File(), sink));
    EXPECT_FALSE(exportBank(m, juce::File(), sink));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(bytesOf(folder.bank()), bankBytes);
    // The refused exports must not have created anything either.
    EXPECT_EQ(folder.names(), withLockFiles({ BankFile::kFileName }));
}

TEST_F(FileActions, FailedExportsSayTheFileCouldNotBeWritten)
{
    // The parent folder does not exist and an export does not create it, so both writes fail.
    // Unlike a cancelled choice, this is reported, once per export.
    const auto nowhere = folder.file("no such folder").getChildFile("x");
    EXPECT_FALSE(exportPreset(m, nowhere.withFileExtension(kPresetExtension), messages.sink()));
    EXPECT_FALSE(exportBank(m, nowhere.withFileExtension(kBankExtension), messages.sink()));
    EXPECT_EQ(messages.texts, (std::vector<juce::String> { kWriteError, kWriteError }));
}

TEST_F(FileActions, BankImportReadsOverSlotsKeepingTheCurrentProgram)
{
    m.apply(distinctValues(0.2f));
    m.storeUser(4, "mine");
    m.storeUser(6, "other");
    const auto sound = m.snapshot();
    const int index = m.currentIndex;

    // The root is accepted in capitals. Slot 6 is replaced and slot 9 added, but the entry for
    // slot 4 has no known parameter and is skipped, so it cannot wipe the preset stored there.
    const auto file = folder.write("in.talmobank", kDeclaration
                                                       + "<TALMOUSERBANK>"
                                                         "<Preset slot=\"6\" name=\"replaced\" p_master=\"-2\"/>"
                                                         "<Preset slot=\"9\" name=\"added\" p_master=\"-3\"/>"
                                                         "<Preset slot=\"4\" name=\"wipe\" p_none=\"1\"/>"
                                                         "</TALMOUSERBANK>");
    ASSERT_TRUE(importBank(m, file, messages.sink()));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(m.userSlots[4].name, "MINE");
    EXPECT_EQ(m.userSlots[6].name, "REPLACED");
    EXPECT_EQ(m.userSlots[9].values, (PresetManager::Values { { "master", -3.0f } }));
    EXPECT_EQ(m.currentIndex, index);
    EXPECT_EQ(m.snapshot(), sound) << "nothing is applied, even though the current slot was replaced";

    PresetManager reread(rig.processor.apvts, folder.dir);
    // Slots 4, 6 and 9, read back from disk: the import also saved the bank.
    EXPECT_EQ(filledSlots(reread), 3);
    EXPECT_EQ(reread.userSlots[6].name, "REPLACED");
}

TEST_F(FileActions, BankExportImportsIntoAnotherBank)
{
    m.apply(distinctValues(0.33f));
    m.storeUser(12, "twelve");
    m.storeUser(88, "eighty eight");
    const auto file = folder.file("TALMO user bank.talmobank");
    ASSERT_TRUE(exportBank(m, file, {}));

    TempFolder other;
    // Shares the processor but has its own folder, so its slots can only come from the imported
    // file.
    PresetManager second(rig.processor.apvts, other.dir);
    ASSERT_TRUE(importBank(second, file, {}));
    for (size_t i = 0; i < m.userSlots.size(); ++i)
    {
        EXPECT_EQ(second.userSlots[i].name, m.userSlots[i].name);
        EXPECT_EQ(second.userSlots[i].values, m.userSlots[i].values);
    }
    // Export and bank file have the same format down to the byte, so an exported bank can stand in
    // for the bank file.
    EXPECT_EQ(bytesOf(other.bank()), bytesOf(file));
}

TEST_F(FileActions, ChoosersOfTheFileCommands)
{
    // The stored preset is current afterwards, and its name gives the suggested export file:
    // capitals, with the # removed because it is not allowed in a file name.
    m.storeUser(3, "my kick #1");
    const int open = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    const int save = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;
    const struct
    {
        int command;
        const char* title;
        juce::File start;
        const char* pattern;
        int flags;
    } cases[] = {
        { importPresetCommand, "Import TALMO preset", folder.dir, "*.talmopreset", open },
        { exportPresetCommand, "Export TALMO preset", folder.file("MY KICK 1.talmopreset"), "*.talmopreset", save },
        { importBankCommand, "Import TALMO user bank", folder.dir, "*.talmobank", open },
        { exportBankCommand, "Export TALMO user bank", folder.file("TALMO user bank.talmobank"), "*.talmobank",
          save },
    };
    for (const auto& c : cases)
    {
        const auto setup = chooserFor(c.command, m, folder.dir);
        ASSERT_TRUE(setup.has_value()) << c.command;
        EXPECT_EQ(setup->title, c.title);
        EXPECT_EQ(setup->start, c.start);
        EXPECT_EQ(setup->pattern, c.pattern);
        EXPECT_EQ(setup->flags, c.flags);
    }
    // Ids outside the four file commands give no setup, so a caller has to check the result before
    // using it.
    EXPECT_FALSE(chooserFor(3005, m, folder.dir).has_value());
    EXPECT_FALSE(chooserFor(0, m, folder.dir).has_value());

    m.selectProgram(0);
    EXPECT_EQ(suggestedPresetFile(m, folder.dir).getFileName(),
              juce::File::createLegalFileName(juce::String::fromUTF8(m.factoryPresets[0].name.c_str()))
                  + kPresetExtension);
}

TEST(ExportFileStem, SuggestedNamesAreNeverEmptyHiddenOrAPath)
{
    // Characters not allowed in file names go first, then leading dots and spaces: "../KICK"
    // becomes "..KICK" and then "KICK". If nothing remains, the fallback is used. A dot at the end
    // and a leading hyphen are kept.
    const struct
    {
        const char* name;
        const char* stem;
    } cases[] = {
        { "MY KICK #1", "MY KICK 1" },
        { "###", kFallbackStem },
        { ".", kFallbackStem },
        { "..", kFallbackStem },
        { "", kFallbackStem },
        { "   ", kFallbackStem },
        { "...KICK", "KICK" },
        { ". . KICK", "KICK" },
        { "../KICK", "KICK" },
        { "\\KICK", "KICK" },
        { "A/B", "AB" },
        { "KICK.", "KICK." },
        { "-RF", "-RF" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportFileStem(c.name), c.stem) << '"' << c.name << '"';
}

TEST_F(FileActions, AnExportOfASlotWhoseNameLeavesNoFileNameSuggestsThePlainName)
{
    for (const char* name : { "###", ".", ".." })
    {
        ASSERT_TRUE(m.storeUser(0, name));
        const auto suggested = suggestedPresetFile(m, folder.dir);
        EXPECT_EQ(suggested.getFileName(), juce::String(kFallbackStem) + kPresetExtension) << name;
        // A name read as a path could point to another folder, so the parent is checked as well as
        // the file name.
        EXPECT_EQ(suggested.getParentDirectory(), folder.dir) << name;
    }
}
