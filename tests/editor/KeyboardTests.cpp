// Keys on the real panel and in its save dialog, typed and clicked as a user does: only the dialog's name
// field takes keys; Return saves and Escape cancels whatever had the mouse before; no control of the panel
// answers a key after a click.
#include "DesktopPanel.h"

#include "ParamTable.h"
#include "ui/HotSpot.h"
#include "ui/panel/SaveDialog.h"

#include <gtest/gtest.h>

using namespace talmo::test;

namespace
{
// Index into the panel's hot spots of the one whose click opens the save dialog.
constexpr int kSaveHotSpot = 5;
// Used twice: as the child index of a row in the open menu window and as the item index the slot
// list must then report. The two agree only while the menu lays out one child per list item, in
// list order.
constexpr int kPickedSlot = 5;

// Returns the normalised values in the order of allParams(), so two calls can be compared with ==
// to see whether anything moved in between. The parameter pointer is used unchecked, so each row's
// id must exist in the processor's tree.
std::vector<float> everyValue(TalmoAudioProcessor& p)
{
    std::vector<float> out;
    for (const auto& row : talmo::allParams())
        out.push_back(p.apvts.getParameter(row.id)->getValue());
    return out;
}
} // namespace

class Keyboard : public DesktopPanelFixture
{
protected:
    // Returns null when no dialog opened: the result of the wait is dropped here, so the caller
    // has to assert on the pointer before using it.
    talmo::panel::SaveDialog* openDialogWithTheMouse()
    {
        // Then, as a user who has seen it before typing: its window has the keyboard.
        after([&] { restAndClick(screenCentre(panel().hotSpot(kSaveHotSpot))); }, [&] {
            // Looked up again on each poll, since the dialog and then its native window appear
            // some time after the click. Keys sent before that window has focus would go
            // elsewhere.
            auto* dialog = panel().saveDialog();
            return dialog != nullptr && dialog->getPeer() != nullptr && dialog->getPeer()->isFocused();
        });
        // Keeps the loop running after the first moment of focus, then asks the panel afresh
        // instead of returning a pointer taken earlier.
        pumpMessages(300);
        return panel().saveDialog();
    }
};

TEST_F(Keyboard, ReturnSavesAndEscapeCancelsWhateverTheMouseDidBefore)
{
    enum class Before
    {
        typed,        // only the name typed
        slotPicked,   // then a slot picked from the list with the mouse
        listEscaped,  // then the list opened and closed again with Escape
    };
    // Each row types the name first, then does its mouse step, then sends one closing key. The
    // stored flag decides both the slot name and the current index expected at the end.
    const struct
    {
        const char* what;
        Before before;
        const char* key;
        bool stored;
    } cases[] = {
        { "Return after typing", Before::typed, "Return", true },
        { "Escape after typing", Before::typed, "Escape", false },
        { "Return after picking a slot", Before::slotPicked, "Return", true },
        { "Escape after picking a slot", Before::slotPicked, "Escape", false },
        { "Return after leaving the list with Escape", Before::listEscaped, "Return", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Slot 0 alone is filled, so the end of the case can tell that a neighbour's preset was
        // left as it was.
        fillSlots({ 0 });
        // A save sets the index to slot + 100, which is never 7, so finding 7 afterwards proves
        // that nothing was selected by saving.
        processor->presetManager.currentIndex = 7;
        auto* dialog = openDialogWithTheMouse();
        ASSERT_NE(dialog, nullptr);
        // Becomes null when the dialog is deleted. The plain pointer and the slots reference
        // dangle from then on, so after the closing key only this one may be asked.
        juce::Component::SafePointer<juce::AlertWindow> open(dialog);
        auto& slots = dialog->slotList();

        // The whole text must match, so the typed name has to replace whatever the field opened
        // with, and lower case must arrive as capitals.
        EXPECT_TRUE(after([&] { typeText("Step Two"); }, [&] { return dialog->nameField().getText() == "STEP TWO"; }))
            << dialog->nameField().getText();
        if (c.before != Before::typed)
        {
            // Fatal, because the next step dereferences the menu window.
            ASSERT_TRUE(after([&] { restAndClick(screenCentre(slots)); }, [] { return menuWindow() != nullptr; }));
            if (c.before == Before::slotPicked)
            {
                auto* item = menuWindow()->getChildComponent(kPickedSlot);
                ASSERT_NE(item, nullptr);
                // Waits for both effects: the menu can vanish without a choice, and only the index
                // shows that the row clicked was the row taken.
                ASSERT_TRUE(after([&] { restAndClick(screenCentre(*item)); },
                                  [&] { return menuWindow() == nullptr && slots.getSelectedItemIndex() == kPickedSlot; }));
            }
            else
            {
                ASSERT_TRUE(after([&] { screen.key("Escape"); }, [] { return menuWindow() == nullptr; }));
                // Gives a dialog that reacted to the same Escape time to close, so that the check
                // below would notice it.
                pumpMessages(50);
                ASSERT_NE(open, nullptr) << "Escape in the list closes only the list";
            }
        }
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), &dialog->nameField()) << "keys still go to the name";
        // Read now, because the list goes away with the dialog and the checks after closing still
        // need the slot.
        const int slot = slots.getSelectedItemIndex();

        EXPECT_TRUE(after([&] { screen.key(c.key); }, [&] { return open == nullptr; })) << "the dialog closed";
        // A Return that also reached the slot list would open its menu a little later; this leaves
        // time for it to show.
        pumpMessages(50);
        EXPECT_EQ(menuWindow(), nullptr) << "no list opened";
        // After a cancel the slot must still carry the name of an empty user slot.
        EXPECT_EQ(bankSlotName(slot), c.stored ? juce::String("STEP TWO") : PresetManager::emptyUser(slot).name);
        EXPECT_EQ(bankSlotName(0), "SLOT 0");
        // Saved to slot 5 the index becomes 105; after Escape it is still 7.
        EXPECT_EQ(processor->presetManager.currentIndex, c.stored ? slot + 100 : 7);
        // Reached with an open dialog only when the check above failed. Closing it here keeps one
        // failing row from spoiling the rows after it.
        if (open != nullptr)
            open->exitModalState(0);
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil([&] { return open == nullptr && menuWindow() == nullptr; });
    }
}

TEST_F(Keyboard, NoControlAnswersAKeyAfterAClick)
{
    for (const char* id : { "fixed_note", "l1_mute", "l3_solo", "l2_tune" })
    {
        SCOPED_TRACE(id);
        auto* control = panel().controlFor(id);
        ASSERT_NE(control, nullptr);
        const auto before = everyValue(*processor);
        restAndClick(screenCentre(*control));
        pumpMessages(100);
        // The baseline for the keys is taken after the click, since the click itself may change a
        // value.
        const auto clicked = everyValue(*processor);
        // Only buttons must change on a click; for the other controls a single click need not move
        // anything.
        if (dynamic_cast<juce::Button*>(control) != nullptr)
        {
            EXPECT_NE(clicked, before) << "the click toggled it";
        }
        // With nothing focused the pointer is null and isParentOf answers false, so that case
        // passes too.
        EXPECT_FALSE(editor->isParentOf(juce::Component::getCurrentlyFocusedComponent())) << "a control took the focus";

        screen.moveTo(editor->getScreenPosition() + juce::Point<int>(8, 8)); // away, over the bare panel
        // Return comes a second time after Tab, to catch a control that Tab alone had given the
        // focus.
        for (const char* key : { "Return", "space", "Up", "Down", "Tab", "Return" })
            screen.key(key);
        pumpMessages(150);
        EXPECT_EQ(everyValue(*processor), clicked) << "a key changed a parameter";
    }
    // Covers the panel's direct children, including those not clicked above.
    for (auto* child : panel().getChildren())
        EXPECT_FALSE(child->getWantsKeyboardFocus()) << child->getName();
}

TEST_F(Keyboard, TheNameFieldTakesOnlyWhatIsStored)
{
    // One character may become two letters or none: the sharp s turns a six-letter word into the
    // seven letters of STRASSE, and the slash and exclamation mark vanish while # stays. The
    // literal is split before its last e because a hex escape would otherwise swallow that letter
    // as another digit.
    const struct
    {
        const char* typed; // UTF-8
        const char* shown;
    } cases[] = {
        { "\xC3\xA4pfel Kick f\xC3\xBCr die Nacht 2025 extra lang", "APFEL KICK FUR DIE NACHT" }, // 24: the rest is refused
        { "Stra\xC3\x9F" "e", "STRASSE" },
        { "\xC3\x86\xC3\x98\xC3\x85 \xC3\xA9t\xC3\xA9", "AEOA ETE" },
        { "  deep one", "DEEP ONE" }, // no leading space
        { "x/y! #1", "XY #1" },
    };
    fillSlots({});
    processor->presetManager.currentIndex = 3;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const auto dialog = talmo::panel::makeSaveDialog(processor->presetManager, lookAndFeel, nullptr);
        pumpMessages(20); // the field has taken its first text, as before a user types
        auto& field = dialog->nameField();
        // With everything selected, typing replaces the suggested name instead of adding to it.
        field.selectAll();
        // Iterates over decoded characters, not bytes, so an accented letter is one key press. The
        // key code is 0 because only the text character matters to the field here.
        for (const auto ch : juce::String::fromUTF8(c.typed))
            field.keyPressed(juce::KeyPress(0, {}, ch));
        EXPECT_EQ(field.getText(), c.shown);
        ASSERT_TRUE(talmo::panel::confirmSave(processor->presetManager, *dialog));
        // Compares the bank with the text shown, so cleaning at save time must not alter what the
        // field has already accepted.
        EXPECT_EQ(bankSlotName(dialog->choice().slot), c.shown) << "stored as shown";
    }

    // A name opens as it will be stored, and an empty field shows the name it stores.
    processor->presetManager.currentIndex = 3;
    // The slash is dropped but the spaces on both sides of it stay, hence the double space
    // expected below.
    processor->presetManager.factoryPresets[3].name = "Dark Roller #1 / Alt";
    const auto dialog = talmo::panel::makeSaveDialog(processor->presetManager, lookAndFeel, nullptr);
    EXPECT_EQ(dialog->nameField().getText(), "DARK ROLLER #1  ALT");
    dialog->nameField().clear();
    EXPECT_EQ(dialog->nameField().getTextToShowWhenEmpty(),
              PresetManager::cleanName({}, dialog->choice().slot));
}
