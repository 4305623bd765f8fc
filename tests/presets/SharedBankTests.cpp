// Two instances of one user on one bank file, changes whose write fails, and the lock a change waits for.
#include "../FileSizeLimit.h"
#include "PresetTestSupport.h"
#include "state/BankLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace talmo;
using namespace talmo::test;
using namespace talmo::fileactions;

namespace
{
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr rlim_t kNoRoom = 16; // bytes a write may reach: less than any bank

/** "slot NAME" of every filled slot, ascending. */
std::string slotNames(const PresetManager::Slots& slots)
{
    // Whether a slot counts as filled depends on its values, not its name, so slots 0 and 5 filled
    // give "0 ALPHA, 5 CHARLIE".
    std::string out;
    for (size_t s = 0; s < slots.size(); ++s)
        if (!slots[s].values.empty())
            out += (out.empty() ? "" : ", ") + std::to_string(s) + " " + slots[s].name;
    return out;
}

// A new manager on the same folder reads the bank file afresh, so the result does not depend on
// what the rig's own manager holds in memory. The rig only lends its parameters.
std::string onDisk(Rig& rig, const TempFolder& folder)
{
    return slotNames(PresetManager(rig.processor.apvts, folder.dir).userSlots);
}

// Imported, this shows up as IMPORTED: the part of the name up to the slash is dropped and the
// rest is in capitals.
juce::File presetFile(const TempFolder& folder)
{
    return folder.write("in.talmopreset", kDeclaration + "<TalmoPreset name=\"X / imported\" p_master=\"-2\"/>");
}

// Fills slots 2 and 3 only, so an import that replaced the whole bank instead of merging would
// lose the slots 0 and 5 stored beforehand.
juce::File bankFile(const TempFolder& folder)
{
    return folder.write("in.talmobank", kDeclaration
                                            + "<TalmoUserBank><Preset slot=\"2\" name=\"from bank\" p_master=\"-3\"/>"
                                              "<Preset slot=\"3\" name=\"from bank\" p_master=\"-3\"/></TalmoUserBank>");
}

using Change = std::function<bool(PresetManager&, const TempFolder&, Messages&)>;
} // namespace

TEST(SharedBank, AChangeKeepsTheSlotsAnotherInstanceSavedSinceItReadTheBank)
{
    // Each row gives a different result if the change starts from the second instance's memory,
    // where every slot is empty. The preset import would then pick slot 0 and overwrite ALPHA;
    // going by the file it picks slot 1. The delete must clear slot 5 although that instance sees
    // nothing there.
    const struct
    {
        const char* what;
        Change change; // made by the instance that has not seen ALPHA and CHARLIE
        const char* bank;
    } cases[] = {
        { "store", [](PresetManager& m, const TempFolder&, Messages&) { return m.storeUser(2, "bravo"); },
          "0 ALPHA, 2 BRAVO, 5 CHARLIE" },
        { "delete", [](PresetManager& m, const TempFolder&, Messages&) { return m.deleteUser(5); }, "0 ALPHA" },
        { "import a preset into the first slot empty in the file",
          [](PresetManager& m, const TempFolder& f, Messages& msg) { return importPreset(m, presetFile(f), msg.sink()); },
          "0 ALPHA, 1 IMPORTED, 5 CHARLIE" },
        { "import a bank",
          [](PresetManager& m, const TempFolder& f, Messages& msg) { return importBank(m, bankFile(f), msg.sink()); },
          "0 ALPHA, 2 FROM BANK, 3 FROM BANK, 5 CHARLIE" },
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        // Both managers are built before anything is stored, so the second has read a folder
        // without a bank. Building it after the stores would leave nothing to test.
        Rig first(folder.dir), second(folder.dir);
        Messages messages;
        ASSERT_TRUE(first.manager.storeUser(0, "alpha"));
        ASSERT_TRUE(first.manager.storeUser(5, "charlie"));

        ASSERT_TRUE(c.change(second.manager, folder, messages)) << c.what;
        EXPECT_TRUE(messages.texts.empty()) << c.what;
        EXPECT_EQ(onDisk(second, folder), c.bank) << c.what;
        EXPECT_EQ(slotNames(second.manager.userSlots), c.bank) << c.what << ": memory holds what was written";

        EXPECT_EQ(slotNames(first.manager.userSlots), "0 ALPHA, 5 CHARLIE") << "until it reads the bank again";
        first.manager.reloadBank();
        EXPECT_EQ(slotNames(first.manager.userSlots), c.bank) << c.what;
    }
}

TEST(SharedBank, ReadingTheBankAgainNeverAppliesASoundAndDropsOnlyAnEmptiedSelection)
{
    // A user slot's program index is 100 plus the slot, so slot 2 is 102. Emptying the selected
    // slot falls back to index 0, the first factory preset, whose name a null stands for here.
    const struct
    {
        const char* what;
        std::function<bool(PresetManager&)> change; // by the other instance
        int current;                                // of this instance afterwards
        const char* name;                           // of its current program
    } cases[] = {
        { "replaces the current slot", [](PresetManager& m) { return m.storeUser(2, "other"); }, 102, "OTHER" },
        { "empties the current slot", [](PresetManager& m) { return m.deleteUser(2); }, 0, nullptr },
        { "fills another slot", [](PresetManager& m) { return m.storeUser(4, "other"); }, 102, "MINE" },
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        Rig mine(folder.dir), other(folder.dir);
        mine.manager.apply(distinctValues(0.2f));
        ASSERT_TRUE(mine.manager.storeUser(2, "mine"));
        // The live sound now differs from both the stored slot (0.2) and the other instance's
        // (0.4), so a reload that applied either one would show in the snapshot.
        mine.manager.apply(distinctValues(0.7f)); // edited after selecting
        const auto sound = mine.manager.snapshot();
        other.manager.apply(distinctValues(0.4f));

        ASSERT_TRUE(c.change(other.manager)) << c.what;
        mine.manager.reloadBank();
        EXPECT_EQ(mine.manager.currentIndex, c.current) << c.what;
        EXPECT_EQ(mine.manager.program(c.current).name,
                  c.name != nullptr ? c.name : mine.manager.factoryPresets[0].name)
            << c.what;
        EXPECT_EQ(mine.manager.snapshot(), sound) << c.what;
    }
}

TEST(FailedBankWrite, NothingChangesAndTheSameChangeSucceedsOnceTheFileCanBeWritten)
{
    const struct
    {
        const char* what;
        Change change;
        // storeUser and deleteUser report failure by their return value alone; the imports also
        // send one message.
        bool reported; // through the message sink
    } cases[] = {
        { "store over the current slot", [](PresetManager& m, const TempFolder&, Messages&) { return m.storeUser(2, "new"); },
          false },
        { "store into an empty slot", [](PresetManager& m, const TempFolder&, Messages&) { return m.storeUser(7, "new"); },
          false },
        { "delete the current slot", [](PresetManager& m, const TempFolder&, Messages&) { return m.deleteUser(2); }, false },
        { "delete another slot", [](PresetManager& m, const TempFolder&, Messages&) { return m.deleteUser(5); }, false },
        { "import a preset",
          [](PresetManager& m, const TempFolder& f, Messages& msg) { return importPreset(m, f.file("in.talmopreset"), msg.sink()); },
          true },
        { "import a bank",
          [](PresetManager& m, const TempFolder& f, Messages& msg) { return importBank(m, f.file("in.talmobank"), msg.sink()); },
          true },
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        // Both import files are written before the size limit applies, so the imports can read
        // their input and fail only at writing the bank. That is why the table uses file() and not
        // the writing helpers.
        presetFile(folder);
        bankFile(folder);
        Rig rig(folder.dir);
        auto& m = rig.manager;
        m.apply(distinctValues(0.3f));
        ASSERT_TRUE(m.storeUser(5, "kept"));
        // Stored last so that slot 2 is the current one, index 102. The apply that follows moves
        // the live sound off the stored values, which makes an unwanted apply visible.
        ASSERT_TRUE(m.storeUser(2, "old"));
        m.apply(distinctValues(0.6f));
        const auto sound = m.snapshot();
        const auto bank = bytesOf(folder.bank());
        const auto files = folder.names();
        Messages messages;

        {
            // Confined to this block: the checks and the second attempt below need the limit
            // lifted.
            const FileSizeLimit diskFull(kNoRoom);
            EXPECT_FALSE(c.change(m, folder, messages)) << c.what;
        }
        EXPECT_EQ(bytesOf(folder.bank()), bank) << c.what;
        EXPECT_EQ(folder.names(), files) << c.what << ": no temporary file is left";
        EXPECT_EQ(slotNames(m.userSlots), "2 OLD, 5 KEPT") << c.what;
        // Names alone would not reveal new values left in memory by a failed store, so the values
        // are compared with those a fresh manager reads from the file.
        EXPECT_EQ(m.userSlots[2].values, PresetManager(rig.processor.apvts, folder.dir).userSlots[2].values) << c.what;
        EXPECT_EQ(m.currentIndex, 102) << c.what;
        EXPECT_EQ(m.snapshot(), sound) << c.what << ": nothing applied";
        EXPECT_EQ(messages.texts, c.reported ? std::vector<juce::String> { kBankWriteError } : std::vector<juce::String> {})
            << c.what;

        // The same manager repeats the same change, so a failure that left it in a half-changed
        // state would show here. Storing over slot 2 alters the file through both the name and the
        // values, 0.3 to 0.6.
        EXPECT_TRUE(c.change(m, folder, messages)) << c.what;
        EXPECT_NE(bytesOf(folder.bank()), bank) << c.what;
    }
}

TEST(FailedBankWrite, AFolderAtTheBanksPathFailsTheChangeAndTheBankStaysAsTheFileHoldsIt)
{
    TempFolder folder;
    Rig rig(folder.dir);
    // create() also makes the missing parent folders, which turns the bank's own path into a
    // folder.
    ASSERT_TRUE(folder.bank().getChildFile("inside").create()); // a folder that is not empty is never replaced

    EXPECT_FALSE(rig.manager.storeUser(0, "a"));
    EXPECT_TRUE(rig.manager.userSlots[0].values.empty());
    EXPECT_EQ(rig.manager.currentIndex, 0);

    ASSERT_TRUE(folder.bank().deleteRecursively());
    EXPECT_TRUE(rig.manager.storeUser(1, "b"));
    // Slot 0 is absent: the failed store was not kept back and written along with the next one.
    EXPECT_EQ(onDisk(rig, folder), "1 B");
}

TEST(BankLockWait, AChangeWaitsABoundedTimeForAHeldLockThenFailsAsAFailedWriteWould)
{
    TempFolder folder;
    Rig rig(folder.dir);
    ASSERT_TRUE(rig.manager.storeUser(0, "before"));
    const auto bank = bytesOf(folder.bank());
    {
        // A second BankLock in the same process excludes the manager's just as another process
        // would. The wait of 0 suffices because nobody else holds the lock yet.
        const BankLock hung(folder.file(BankFile::kLockFileName), 0); // another process that never lets go
        ASSERT_TRUE(hung.held());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(rig.manager.storeUser(1, "blocked"));
        const auto waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The lower bound shows that the change really waited instead of failing at once; the
        // upper one leaves a second for a slow machine.
        EXPECT_GE(waited, BankLock::kWaitMs * 0.9);
        EXPECT_LT(waited, BankLock::kWaitMs + 1000.0);
        EXPECT_EQ(rig.manager.currentIndex, 100);
        EXPECT_TRUE(rig.manager.userSlots[1].values.empty());
        EXPECT_EQ(bytesOf(folder.bank()), bank);

        rig.manager.reloadBank(); // reading needs no lock
        EXPECT_EQ(slotNames(rig.manager.userSlots), "0 BEFORE");
    }
    EXPECT_TRUE(rig.manager.storeUser(1, "after"));
    EXPECT_EQ(onDisk(rig, folder), "0 BEFORE, 1 AFTER");
}

TEST(BankLockWait, AWaitingChangeGoesBeforeAWriterThatLetsGoAndAsksAgainAtOnce)
{
    // Another instance saving back to back holds the lock almost all the time; without an order among the
    // waiters a change polling for the lock would see it free only by chance, and fail after its wait.
    TempFolder folder;
    const auto lockFile = folder.file(BankFile::kLockFileName);
    constexpr auto kHold = std::chrono::milliseconds(50);
    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };
    std::thread writer([&] {
        while (!stop)
        {
            // The lock lives until the end of the loop body, so the sleep happens while it is
            // held, and the next round asks again right after the release.
            const BankLock held(lockFile);
            if (held.held())
                ++rounds;
            std::this_thread::sleep_for(kHold);
        }
    });
    // Without this the main thread could ask before the writer has ever held the lock, and would
    // get it without competing.
    while (rounds == 0)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    // The temporary is destroyed at the end of this statement, so the lock is free again before
    // the join; a writer waiting for it can then finish its round.
    const bool got = BankLock(lockFile).held();
    const auto waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Must come before the join, as the writer leaves its loop only on this flag. The checks
    // follow the join, so the thread has ended whatever they find.
    stop = true;
    writer.join();
    EXPECT_TRUE(got) << "the change waited " << waited << " ms";
    // The bound is 150 ms. A waiter that goes next needs at most the rest of one 50 ms hold, so
    // two further holds are left for scheduling delays.
    EXPECT_LT(waited, 3.0 * kHold.count()) << "it waited for more than the writer's change in hand";
}
