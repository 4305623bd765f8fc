// Deleting the current user preset from the browser: a question in the panel's look comes first, and after
// the answer the display names the sound that plays. The question is kept at 1x and 2x as test artefacts
// (delete-question-1x.png, delete-question-2x.png), with the save dialog beside it (save-dialog-1x.png, ...).
#include "DialogTestSupport.h"

#include "ui/PresetMatrix.h"
#include "ui/panel/DeleteDialog.h"
#include "ui/panel/PresetBrowser.h"
#include "ui/panel/SaveDialog.h"

#include <gtest/gtest.h>

using namespace talmo::test;
using namespace talmo::panel;

// Each test works on slot 3 of a user bank that fillSlots rewrites, with currentIndex 103 standing
// for that slot: index 100 + slot. Checks cover the display, the parameters, the slot in memory
// and the bank file.
class DeleteQuestion : public PanelFixture
{
protected:
    std::pair<juce::String, juce::String> display() { return { panel().presetDisplay().line1, panel().presetDisplay().line2 }; }

    // Compares only the ids listed in values, so an empty set matches at once. The tolerance grows
    // with the value, as parameters are kept normalised and come back rounded: 0.001 at 0, 0.008
    // at -7.
    bool soundIs(const PresetManager::Values& values)
    {
        for (const auto& [id, value] : values)
            if (std::abs(plainValue(id.c_str()) - value) > 1e-3f * (1 + std::abs(value)))
                return false;
        return true;
    }
};

TEST_F(DeleteQuestion, AsksFirstAndAfterTheAnswerTheDisplayNamesWhatSounds)
{
    const struct
    {
        const char* what;
        // The clicks are posted, not run at once, and the keys go through the window's peer, which
        // exists only once the dialog is on the desktop.
        std::function<void(juce::Component&)> answer;
        bool deleted;
    } cases[] = {
        { "DELETE", [](juce::Component& d) { buttonOf(d, "DELETE")->triggerClick(); }, true },
        { "Return", [](juce::Component& d) { d.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey)); }, true },
        { "CANCEL", [](juce::Component& d) { buttonOf(d, "CANCEL")->triggerClick(); }, false },
        { "Escape", [](juce::Component& d) { d.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)); }, false },
    };
    auto& presets = processor->presetManager;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        presets.apply(presets.factoryPresets[42].values);
        setPlain("master", -7.0f); // a sound of its own, stored in slot 3
        // Slots take the current sound, so this must follow setPlain. It also refills slot 3 after
        // a case that deleted it.
        fillSlots({ 3 });
        const auto stored = presets.snapshot();
        presets.currentIndex = 103;
        panel().computePreview();
        const auto before = display();

        panel().menuChosen(deleteUserItem);
        auto* question = panel().openPanelDialog();
        ASSERT_NE(question, nullptr) << "deleting asks first";
        EXPECT_EQ(question->getName(), kDeleteDialogTitle);
        EXPECT_FALSE(presets.userSlots[3].values.empty()) << "nothing deleted before the answer";
        // Without this wait getPeer() could return null in the key cases.
        ASSERT_TRUE(pumpUntil([&] { return question->isShowing(); }));
        c.answer(*question);
        ASSERT_TRUE(pumpUntil([&] { return panel().openPanelDialog() == nullptr; }));

        EXPECT_EQ(presets.userSlots[3].values.empty(), c.deleted);
        // Read again from the file on disk, so a deletion made only in memory fails here. Empty
        // names count from one: slot 3 is "EMPTY 004".
        EXPECT_EQ(bankSlotName(3), c.deleted ? juce::String("EMPTY 004") : juce::String("SLOT 3"));
        if (c.deleted)
        {
            EXPECT_EQ(presets.currentIndex, 0);
            EXPECT_EQ(display().second, "001 - " + juce::String(presets.factoryPresets[0].name));
            EXPECT_TRUE(soundIs(presets.factoryPresets[0].values)) << "the sound is the preset the display names";
        }
        else
        {
            EXPECT_EQ(presets.currentIndex, 103);
            EXPECT_EQ(display(), before);
            EXPECT_TRUE(soundIs(stored));
        }
    }
}

TEST_F(DeleteQuestion, NothingIsAskedWhileAFactoryPresetIsCurrent)
{
    // Slot 3 is filled so that a deletion that ignored the current index would show.
    fillSlots({ 3 });
    processor->presetManager.currentIndex = 12;
    panel().menuChosen(deleteUserItem);
    EXPECT_EQ(panel().openPanelDialog(), nullptr);
    EXPECT_FALSE(processor->presetManager.userSlots[3].values.empty());
}

TEST_F(DeleteQuestion, TheQuestionAndTheSaveDialogAt1xAnd2x)
{
    fillSlots({ 3 });
    auto& presets = processor->presetManager;
    presets.currentIndex = 103;
    const juce::Colour dialogBackground(0xff1b1c1e);
    for (const int scale : { 1, 2 })
    {
        editor->setSize(TalmoPanel::kWidth * scale, TalmoPanel::kHeight * scale);
        for (const auto& [file, open] :
             { std::pair<juce::String, std::function<void()>> { "delete-question", [&] { panel().askToDeleteCurrent(); } },
               std::pair<juce::String, std::function<void()>> { "save-dialog", [&] { panel().openSaveDialog(); } } })
        {
            open();
            auto* dialog = panel().openPanelDialog();
            ASSERT_NE(dialog, nullptr) << file;
            pumpMessages(50); // shown, as a user sees it before typing
            // Null while the delete question is open, so only the save dialog gets typed text.
            if (auto* save = panel().saveDialog())
            {
                // The literal is split after \xA4 because the c that follows would be read as
                // another hex digit.
                for (const auto ch : juce::String::fromUTF8("K\xC3\xBC" "hl & n\xC3\xA4" "chtlich"))
                    save->nameField().keyPressed(juce::KeyPress(0, {}, ch));
                // Umlauts lose their dots, letters become capitals and the & is dropped, which
                // leaves the two spaces around it.
                EXPECT_EQ(save->nameField().getText(), "KUHL  NACHTLICH");
            }
            pumpMessages(50);
            const auto picture =
                dialog->createComponentSnapshot(dialog->getLocalBounds(), true, static_cast<float>(scale));
            EXPECT_NEAR(juce::Component::getApproximateScaleFactorForComponent(dialog), scale, 1e-3) << file;
            // A point 4 units in from the left edge, halfway down: x is 4 at 1x and 8 at 2x.
            EXPECT_EQ(picture.getPixelAt(4 * scale, picture.getHeight() / 2), dialogBackground) << file;
            EXPECT_TRUE(savePng(picture, artefact(file + "-" + juce::String(scale) + "x.png")));
            // Closes without an answer. The wait that follows keeps the next round from picking up
            // this dialog as its own.
            dialog->exitModalState(0);
            ASSERT_TRUE(pumpUntil([&] { return panel().openPanelDialog() == nullptr; }));
        }
    }
    EXPECT_FALSE(presets.userSlots[3].values.empty());
}
