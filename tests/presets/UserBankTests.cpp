/*
 * Exercises the user half of the preset manager: naming, storing, deleting, selecting and applying
 * presets. Each fixture test starts with an empty bank in a temporary folder, calls the manager
 * directly and reads the outcome from its public fields, from the live parameters through the rig,
 * or from the bank file. Where the written content matters, a second manager is built on the same
 * folder and its slots are examined. Name cleaning and the default folder are tested without the
 * fixture.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace talmo;
using namespace talmo::test;

namespace
{
constexpr int kLastSlot = PresetManager::kNumUserSlots - 1;
// Programs count through the factory presets first, so user slot 7 is program kNumFactory + 7.
constexpr int kFirstUserProgram = PresetManager::kNumFactory;
constexpr int kNameLimit = 24;

struct UserBank : ::testing::Test
{
    // The order of these members counts: the rig is built on folder.dir and m refers into the rig,
    // and on the way out the folder goes last.
    TempFolder folder;
    Rig rig { folder.dir };
    PresetManager& m = rig.manager;
};
} // namespace

TEST_F(UserBank, FreshBankHasHundredEmptyUnselectableSlots)
{
    ASSERT_EQ(m.userSlots.size(), static_cast<size_t>(PresetManager::kNumUserSlots));
    EXPECT_EQ(m.userSlots.front().name, "EMPTY 001");
    EXPECT_EQ(m.userSlots.back().name, "EMPTY 100");
    for (const auto& slot : m.userSlots)
    {
        EXPECT_EQ(slot.category, "USER");
        EXPECT_TRUE(slot.isUser);
        EXPECT_TRUE(slot.values.empty());
    }

    rig.manager.apply({ { "master", 2.0f } });
    m.currentIndex = 7;
    for (int program = kFirstUserProgram; program < PresetManager::kNumPrograms; ++program)
        m.selectProgram(program);
    EXPECT_EQ(m.currentIndex, 7);
    EXPECT_FLOAT_EQ(rig.plain("master"), 2.0f);
    EXPECT_FALSE(folder.bank().exists()) << "nothing changed, nothing written";
}

// The expected texts also fix the order of the steps: outer spaces go before unsupported
// characters do, so the space ahead of the dropped sign survives in "55 ".
TEST(CleanName, Cases)
{
    const struct
    {
        // UTF-8 bytes. Some literals are split because a hex escape swallows the hex digits that
        // follow it: \x9F and "e" in one literal would read as \x9Fe.
        const char* text;
        // Shows only in the fallback name, counted from one in three digits: slot 9 gives MY KICK
        // 010.
        int slot;
        const char* expected;
    } cases[] = {
        { "  my kick #1!  ", 4, "MY KICK #1" },
        { "\xC3\x84pfel", 0, "APFEL" }, // accented letters fold to their base letter
        { "\xC3\xA4pfel Kick f\xC3\xBCr die Nacht 2025 extra lang", 0, "APFEL KICK FUR DIE NACHT" },
        { "Stra\xC3\x9F" "e", 0, "STRASSE" },
        { "\xC5\x92uvre \xC3\xB8 \xC5\x81\xC3\xB3" "d\xC5\xBA", 0, "OEUVRE O LODZ" },
        { "5\xC3\x97" "5 \xE2\x82\xAC", 0, "55 " }, // signs and letters of other scripts are dropped
        { "   ", 9, "MY KICK 010" },
        { "", 0, "MY KICK 001" },
        { "!!!", 99, "MY KICK 100" },
        { "abcdefghijklmnopqrstuvwxyz0123", 0, "ABCDEFGHIJKLMNOPQRSTUVWX" },
        { "a-b_c.d+e", 0, "A-B_C.D+E" },
        { "x / y", 0, "X  Y" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetManager::cleanName(juce::String::fromUTF8(c.text), c.slot), c.expected) << c.text;
}

TEST_F(UserBank, StoreUserSnapshotsSelectsAndWrites)
{
    const auto values = distinctValues(0.25f);
    m.apply(values);
    m.storeUser(7, "deep one");

    const auto& slot = m.userSlots[7];
    EXPECT_EQ(slot.name, "DEEP ONE");
    EXPECT_EQ(slot.category, "USER");
    EXPECT_EQ(slot.values.size(), allParams().size());
    EXPECT_EQ(slot.values, m.snapshot());
    EXPECT_EQ(m.currentIndex, kFirstUserProgram + 7);
    ASSERT_TRUE(folder.bank().existsAsFile());

    PresetManager reread(rig.processor.apvts, folder.dir);
    EXPECT_EQ(reread.userSlots[7].name, "DEEP ONE");
    EXPECT_EQ(reread.userSlots[7].values, slot.values);
}

TEST_F(UserBank, StoreAndDeleteLimitTheSlot)
{
    // Slots outside 0 to 99 are clamped, not refused: -4 writes slot 0 and 150 reaches slot 99.
    m.storeUser(-4, "low");
    m.storeUser(150, "high");
    EXPECT_EQ(m.userSlots[0].name, "LOW");
    EXPECT_EQ(m.userSlots[kLastSlot].name, "HIGH");

    m.deleteUser(150);
    EXPECT_TRUE(m.userSlots[kLastSlot].values.empty());
    EXPECT_EQ(m.userSlots[kLastSlot].name, "EMPTY 100");
    EXPECT_FALSE(m.userSlots[0].values.empty());
}

TEST_F(UserBank, DeleteCurrentSlotKeepsSoundAndFallsBackToProgramZero)
{
    m.apply(distinctValues(0.6f));
    m.storeUser(3, "mine");
    const auto sound = m.snapshot();

    m.deleteUser(3);
    // The emptied slot can't stay current, so the index moves to 0, but program 0 is not applied:
    // the sound is still the deleted preset's.
    EXPECT_EQ(m.currentIndex, 0);
    EXPECT_EQ(m.snapshot(), sound);
    EXPECT_TRUE(m.userSlots[3].values.empty());

    PresetManager reread(rig.processor.apvts, folder.dir);
    EXPECT_EQ(filledSlots(reread), 0) << "the rewritten bank omits the emptied slot";
}

TEST_F(UserBank, DeleteOtherSlotKeepsCurrentIndex)
{
    m.storeUser(3, "a");
    m.storeUser(4, "b");
    m.deleteUser(3);
    EXPECT_EQ(m.currentIndex, kFirstUserProgram + 4);
}

TEST_F(UserBank, ApplyFillsMissingIdsWithDefaultsAndLimitsRanges)
{
    m.apply(distinctValues(0.9f));
    constexpr float kMaster = 3.5f;
    m.apply({ { "master", kMaster }, { "l1_vol", 5.0f }, { "no_such_id", 1.0f } });

    for (const auto& row : allParams())
    {
        const std::string id = row.id;
        if (id == "master")
            EXPECT_FLOAT_EQ(rig.plain(row.id), kMaster);
        else if (id == "l1_vol")
            EXPECT_FLOAT_EQ(rig.plain(row.id), row.maxValue);
        else
            EXPECT_NEAR(rig.plain(row.id), row.defaultValue, (row.maxValue - row.minValue) * 1e-6f) << id;
    }
}

TEST_F(UserBank, ApplyTreatsNonFiniteValuesAsAbsent)
{
    const auto* master = findParam("master");
    const auto* tune = findParam("l1_tune");
    // Infinity is not clamped to the maximum as 5.0 was above; it gives the default, as a missing
    // id does, and the valid second entry still applies.
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        m.apply({ { "master", bad }, { "l1_tune", tune->maxValue } });
        EXPECT_FLOAT_EQ(rig.plain("master"), master->defaultValue);
        EXPECT_FLOAT_EQ(rig.plain("l1_tune"), tune->maxValue);
        EXPECT_TRUE(std::isfinite(*rig.processor.apvts.getRawParameterValue("master")));
    }
}

TEST_F(UserBank, SnapshotHoldsEveryParameter)
{
    const auto values = distinctValues(0.4f);
    m.apply(values);
    const auto shot = m.snapshot();
    ASSERT_EQ(shot.size(), allParams().size());
    for (const auto& row : allParams())
        EXPECT_NEAR(shot.at(row.id), values.at(row.id), (row.maxValue - row.minValue) * 1e-6f) << row.id;
}

TEST_F(UserBank, FirstEmptySlotScansUpAndEndsAtLastSlot)
{
    EXPECT_EQ(m.firstEmptySlot(), 0);
    m.storeUser(0, "a");
    m.storeUser(2, "c");
    EXPECT_EQ(m.firstEmptySlot(), 1);
    // Filling the field directly avoids a store per slot and shows that values alone, not the
    // name, make a slot count as taken.
    for (int slot = 0; slot < PresetManager::kNumUserSlots; ++slot)
        m.userSlots[static_cast<size_t>(slot)].values = { { "master", 0.0f } };
    // A full bank gives the same answer as one with only its last slot free, so a caller who
    // stores there may overwrite a preset.
    EXPECT_EQ(m.firstEmptySlot(), kLastSlot);
}

TEST_F(UserBank, SelectingPrograms)
{
    m.selectProgram(-3);
    EXPECT_EQ(m.currentIndex, 0);
    EXPECT_EQ(m.snapshot().at("l1_tune"), m.factoryPresets[0].values.at("l1_tune"));

    m.selectProgram(PresetManager::kNumFactory - 1);
    EXPECT_EQ(m.currentIndex, PresetManager::kNumFactory - 1);

    m.apply(distinctValues(0.7f));
    m.storeUser(kLastSlot, "top");
    const auto stored = m.userSlots[kLastSlot].values;
    // Replaces the stored sound, so the final comparison can succeed only if slot 99 is really
    // loaded; 250 is clamped to it.
    m.selectProgram(0);
    m.selectProgram(250);
    EXPECT_EQ(m.currentIndex, PresetManager::kNumPrograms - 1);
    EXPECT_EQ(m.snapshot(), stored);
}

TEST_F(UserBank, NameLimitIsTwentyFourCharacters)
{
    const juce::String longName = juce::String::repeatedString("K", kNameLimit + 6);
    m.storeUser(0, longName);
    EXPECT_EQ(m.userSlots[0].name.size(), static_cast<size_t>(kNameLimit));
}

TEST(PresetFolder, FollowsTheApplicationDataFolder)
{
    // HOME starts out empty, so the first check needs the folder to have been created, not just
    // named.
    const auto folder = PresetManager::presetFolder();
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(folder, juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                          .getChildFile("QuenvoAudio")
                          .getChildFile("TALMO"));
    EXPECT_TRUE(folder.isAChildOf(juce::File::getSpecialLocation(juce::File::userHomeDirectory)))
        << "tests run in a temporary HOME";
}
