/*
 * Checks what happens to the user bank's file on disk when a preset manager rewrites it. The tests
 * work in temporary folders, put a file there where one is needed, and build a Rig on the folder,
 * which reads what it finds. Storing or deleting a slot then triggers the rewrite. Results are
 * taken from the folder's names and bytes, or from a second manager built on the same folder, so a
 * file meant to be read must be in place before its Rig.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace talmo;
using namespace talmo::test;

namespace
{
// Ends inside the Preset tag, so it cannot parse as XML, although slot 1 looks complete to the
// eye.
const std::string kUnreadable = "<TalmoUserBank><Preset slot=\"1\" name=\"LOST?\" p_master=\"1\"";
const juce::String kKept = "user_presets unreadable.xml";
const juce::String kKeptSecond = "user_presets unreadable 2.xml";
} // namespace

TEST(BankFile, UnreadableBankIsKeptAsideOnceBeforeTheFirstRewrite)
{
    TempFolder folder;
    folder.write(BankFile::kFileName, kUnreadable);
    Rig rig(folder.dir);
    EXPECT_EQ(filledSlots(rig.manager), 0);

    rig.manager.storeUser(0, "first");
    EXPECT_EQ(bytesOf(folder.file(kKept)), kUnreadable);
    // A new manager has only the disk to go by, so this proves the file was rewritten and not just
    // the slot in memory.
    PresetManager reread(rig.processor.apvts, folder.dir);
    EXPECT_EQ(reread.userSlots[0].name, "FIRST");

    rig.manager.storeUser(1, "second");
    rig.manager.deleteUser(0);
    EXPECT_EQ(folder.names(), withLockFiles({ kKept, BankFile::kFileName }))
        << "later rewrites replace the file that is now readable";
}

TEST(BankFile, AnEarlierKeptCopyIsNeverOverwritten)
{
    TempFolder folder;
    const std::string earlier = "kept last week";
    folder.write(kKept, earlier);
    folder.write(BankFile::kFileName, kUnreadable);
    Rig rig(folder.dir);
    rig.manager.storeUser(0, "x");

    EXPECT_EQ(bytesOf(folder.file(kKept)), earlier);
    EXPECT_EQ(bytesOf(folder.file(kKeptSecond)), kUnreadable);
}

TEST(BankFile, ReadableOrMissingBanksAreNotKept)
{
    for (const bool present : { false, true })
    {
        TempFolder folder;
        if (present)
            folder.write(BankFile::kFileName, "<TalmoUserBank><Preset slot=\"1\" name=\"A\" p_master=\"1\"/></TalmoUserBank>");
        Rig rig(folder.dir);
        rig.manager.storeUser(0, "x");
        EXPECT_EQ(folder.names(), withLockFiles({ BankFile::kFileName }))
            << present;
        // The prepared file fills slot 1 and the store fills slot 0, hence two slots, or one when
        // the folder started empty.
        EXPECT_EQ(filledSlots(PresetManager(rig.processor.apvts, folder.dir)), present ? 2 : 1);
    }
}

TEST(BankFile, EveryWriteReplacesTheFileInsteadOfWritingIntoIt)
{
    TempFolder folder;
    Rig rig(folder.dir);
    rig.manager.storeUser(0, "old");
    const auto before = bytesOf(folder.bank());

    // A second name for the old file's contents: a write into the file would change it too.
    const auto link = folder.file("link.xml");
    // The link has to come after the first store, because link() needs an existing file. Replacing
    // the bank moves its name to new contents and leaves the link on the old ones.
    ASSERT_EQ(::link(folder.bank().getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    rig.manager.storeUser(1, "new");
    EXPECT_EQ(bytesOf(link), before);
    EXPECT_NE(bytesOf(folder.bank()), before);

    const auto exported = folder.file("bank.talmobank");
    ASSERT_TRUE(fileactions::exportBank(rig.manager, exported, {}));
    const auto exportLink = folder.file("export-link.xml");
    ASSERT_EQ(::link(exported.getFullPathName().toRawUTF8(), exportLink.getFullPathName().toRawUTF8()), 0);
    const auto exportedBefore = bytesOf(exported);
    // Changes the bank between the exports; with equal contents, writing into the old file would
    // go unnoticed.
    rig.manager.storeUser(2, "more");
    ASSERT_TRUE(fileactions::exportBank(rig.manager, exported, {}));
    EXPECT_EQ(bytesOf(exportLink), exportedBefore);

    EXPECT_EQ(folder.names(), withLockFiles({ "bank.talmobank",
                                             "export-link.xml", "link.xml", BankFile::kFileName }))
        << "no temporary file is left behind";
}

TEST(BankFile, AMissingFolderIsCreatedAgain)
{
    TempFolder folder;
    const auto inner = folder.file("inner");
    Rig rig(inner);
    rig.manager.storeUser(0, "a");
    EXPECT_TRUE(inner.getChildFile(BankFile::kFileName).existsAsFile());
}
