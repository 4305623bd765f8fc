// The real panel when the bank file cannot be written or another instance changed it.
#include "../FileSizeLimit.h"
#include "DialogTestSupport.h"
#include "ui/HotSpot.h"
#include "ui/PresetMatrix.h"
#include "ui/panel/PresetBrowser.h"
#include "ui/panel/PresetNotice.h"

#include <gtest/gtest.h>

using namespace talmo::test;
using namespace talmo::panel;

namespace
{
constexpr rlim_t kNoRoom = 16; // bytes a write may reach: less than any bank
constexpr int kSaveHotSpot = 5;
} // namespace

class BankFailurePanel : public PanelFixture
{
protected:
    std::pair<juce::String, juce::String> display() { return { panel().presetDisplay().line1, panel().presetDisplay().line2 }; }
};

// The limit on file size covers only the first attempt. The second one runs after that block has
// ended, so the same dialog path is seen failing and then succeeding.
TEST_F(BankFailurePanel, AFailedSaveIsShownKeepsSlotAndProgramAndOpensTheDialogAgainWithTheNameTyped)
{
    fillSlots({ 0, 1 });
    auto& presets = processor->presetManager;
    // The index is written directly instead of through selectProgram, so the panel is asked to
    // recompute before its two lines are read.
    presets.currentIndex = 7;
    panel().computePreview();
    const auto before = display();

    auto& save = panel().hotSpot(kSaveHotSpot);
    save.onClick();
    auto* dialog = panel().saveDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->getTextEditor("name")->setText("deep one");
    dialog->slotList().setSelectedItemIndex(1);
    {
        const FileSizeLimit diskFull(kNoRoom);
        // The pointer turns null when the first dialog is deleted. Without it the wait could not
        // tell a reopened dialog from the one that was just clicked.
        const juce::Component::SafePointer<juce::AlertWindow> first(dialog);
        buttonOf(*dialog, "SAVE")->triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return first == nullptr && panel().saveDialog() != nullptr; }))
            << "the dialog opens again";
    }
    EXPECT_EQ(display(), std::make_pair(juce::String(kSaveFailed), juce::String(kBankNotWritten)));
    EXPECT_EQ(presets.currentIndex, 7) << "the current program did not move to the slot";
    // Memory and file are checked separately, since a failed write must leave the old name in
    // both.
    EXPECT_EQ(juce::String(presets.userSlots[1].name), "SLOT 1");
    EXPECT_EQ(bankSlotName(1), "SLOT 1");

    dialog = panel().saveDialog();
    EXPECT_TRUE(dialog->isCurrentlyModal());
    EXPECT_EQ(dialog->getTextEditorContents("name"), "DEEP ONE") << "what was typed, as the field shows names";
    EXPECT_EQ(dialog->slotList().getSelectedItemIndex(), 1);

    buttonOf(*dialog, "SAVE")->triggerClick(); // another try, with room on the disk
    ASSERT_TRUE(pumpUntil([&] { return panel().saveDialog() == nullptr; }));
    // User programs follow the 100 factory ones, so slot 1 is program 101, while the display
    // counts slots from one and shows 002.
    EXPECT_EQ(presets.currentIndex, 101);
    EXPECT_EQ(bankSlotName(1), "DEEP ONE");
    EXPECT_EQ(display(), std::make_pair(juce::String("PRESET  USER BANK"), juce::String("002 - DEEP ONE")));
    EXPECT_NE(display(), before);
}

TEST_F(BankFailurePanel, AFailedDeleteIsShownAndTheSlotStaysCurrent)
{
    fillSlots({ 3 });
    auto& presets = processor->presetManager;
    presets.currentIndex = 103;
    {
        // The limit has to stay in force until the dialog is gone, because the click is only
        // triggered here and is handled while messages are pumped.
        const FileSizeLimit diskFull(kNoRoom);
        panel().menuChosen(deleteUserItem);
        auto* question = panel().openPanelDialog();
        ASSERT_NE(question, nullptr);
        buttonOf(*question, "DELETE")->triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return panel().openPanelDialog() == nullptr; }));
    }
    EXPECT_EQ(display(), std::make_pair(juce::String(kDeleteFailed), juce::String(kBankNotWritten)));
    EXPECT_EQ(presets.currentIndex, 103);
    EXPECT_EQ(bankSlotName(3), "SLOT 3");

    panel().menuChosen(factoryItemBase + 4); // the next preset action replaces the notice
    EXPECT_TRUE(display().second.startsWith("005 - "));
}

TEST_F(BankFailurePanel, OpeningABrowserMenuShowsWhatAnotherInstanceSaved)
{
    fillSlots({ 2 });
    auto& presets = processor->presetManager;
    presets.currentIndex = 102;
    panel().computePreview();

    // This manager shares the parameters and the folder but keeps its own slots in memory, so the
    // panel's manager can learn of its saves only through the file.
    PresetManager other(processor->apvts, presets.folder()); // a second instance of the same user
    ASSERT_TRUE(other.storeUser(2, "replaced"));
    ASSERT_TRUE(other.storeUser(6, "theirs"));
    // Taken after both stores, so a later difference can only come from opening the browser.
    const auto sound = presets.snapshot();
    EXPECT_EQ(display().second, "003 - SLOT 2") << "not before the browser opens";

    panel().showBrowser(userMenu);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages(50);
    EXPECT_EQ(juce::String(presets.userSlots[6].name), "THEIRS");
    EXPECT_EQ(display().second, "003 - REPLACED") << "the current slot shows what it holds now";
    EXPECT_EQ(presets.snapshot(), sound) << "without applying it";

    // Program 102 is still current in the panel while its slot is emptied in the file.
    ASSERT_TRUE(other.deleteUser(2));
    panel().showBrowser(loadMenu);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages(50);
    EXPECT_EQ(presets.currentIndex, 0) << "an emptied current slot is no longer selected";
    EXPECT_TRUE(display().second.startsWith("001 - "));
    // The selection fell back to program 0, yet the parameters keep the sound that was playing.
    EXPECT_EQ(presets.snapshot(), sound);
}
