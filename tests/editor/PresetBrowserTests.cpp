/*
 * Checks preset browsing without opening an editor: stepping, the menus, what a chosen menu id
 * does, the display lines and the save dialog work on the processor's preset manager. Most tests
 * fill chosen user slots, set currentIndex as the starting point, then compare the returned index,
 * menu content or text. Factory presets have indexes 0 to 99 and user slot n has index 100 + n,
 * while labels count from one. The last two tests need no processor and cover the dot-matrix
 * lettering and the timed notice.
 */
#include "EditorTestSupport.h"
#include "ui/DotMatrix.h"
#include "ui/panel/PresetBrowser.h"
#include "ui/panel/PresetNotice.h"
#include "ui/panel/SaveDialog.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace talmo::panel;
using talmo::test::EditorFixture;

namespace
{
// A copy of the fields the tests compare. It stays valid after the menu is gone, so a list can be
// taken from a temporary menu.
struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

/** Every item of a menu and its sub-menus, depth first; section headers and separators left out. */
std::vector<Item> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> out;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // An entry that opens a sub-menu is left out itself; the iterator goes on into the
        // sub-menu and its items are added.
        if (!item.isSectionHeader && !item.isSeparator && item.subMenu == nullptr)
            out.push_back({ item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return out;
}

// Stays on the first level. Separators come out as "---" and section headers with their text, so a
// whole menu can be compared in order.
std::vector<juce::String> topLevelTexts(const juce::PopupMenu& menu)
{
    std::vector<juce::String> out;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        out.push_back(it.getItem().isSeparator ? juce::String("---") : it.getItem().text);
    return out;
}

// The result points into the given list, so the list must be kept while it is used. Null when no
// item has the id.
const Item* find(const std::vector<Item>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Gives the whole list of ticked ids, so comparing it with a single id also proves that nothing
// else is ticked.
std::vector<int> tickedIds(const juce::PopupMenu& menu)
{
    std::vector<int> out;
    for (const auto& item : itemsOf(menu))
        if (item.ticked)
            out.push_back(item.id);
    return out;
}
} // namespace

class PresetBrowser : public EditorFixture
{
};

TEST_F(PresetBrowser, SteppingWrapsAndSkipsEmptySlots)
{
    // The indexes in visits are reached one after the other, each step starting where the last one
    // ended.
    struct Case
    {
        std::vector<int> filled;
        int from, step;
        std::vector<int> visits;
    };
    // With slots 3 and 10 filled, a step on from 99 passes the empty 100 to 102 and lands on 103,
    // then 110, then 0. In the last case a step back from 103 finds slots 0 to 2 empty and lands
    // on 99.
    const Case cases[] = {
        { {}, 99, +1, { 0, 1 } },
        { {}, 0, -1, { 99, 98 } },
        { { 3, 10 }, 99, +1, { 103, 110, 0 } },
        { { 3, 10 }, 0, -1, { 110, 103, 99 } },
        { { 3, 10 }, 103, -1, { 99 } },
    };
    for (const auto& c : cases)
    {
        fillSlots(c.filled);
        auto& presets = processor->presetManager;
        // Set after the slots are filled, so each case begins from its own index.
        presets.currentIndex = c.from;
        for (const int expected : c.visits)
            EXPECT_EQ(stepPreset(presets, c.step), expected) << "from " << c.from << " by " << c.step;
    }
}

TEST_F(PresetBrowser, SteppingAppliesTheProgramsValues)
{
    fillSlots({});
    auto& presets = processor->presetManager;
    // Loads another preset's values first, so the check can't pass on values that were there
    // already. The index is then set to 4 by hand, which applies nothing, and the step has to
    // bring in preset 5.
    presets.apply(presets.factoryPresets[50].values);
    presets.currentIndex = 4;
    stepPreset(presets, +1);
    // The tolerance grows with the value: 0.001 at 0 and about 0.1 at 100, as float rounding does.
    for (const auto& [id, value] : presets.factoryPresets[5].values)
        EXPECT_NEAR(plainValue(id.c_str()), value, 1e-3f * (1 + std::abs(value))) << id;
}

TEST_F(PresetBrowser, FactoryMenusHoldOneSubMenuPerCategoryWithGlobalNumbers)
{
    fillSlots({});
    auto& presets = processor->presetManager;
    // An index inside the list and not at its start, so a tick that stayed on the first preset
    // would show.
    presets.currentIndex = 17;
    for (const int menu : { displayMenu, factoryMenu, loadMenu })
    {
        const auto m = browserMenu(presets, menu);
        const auto items = itemsOf(m);
        for (int i = 0; i < 100; ++i)
        {
            // Item ids are the base plus the global index and don't restart in each category.
            const auto* item = find(items, factoryItemBase + i);
            ASSERT_NE(item, nullptr) << menu << " " << i;
            EXPECT_EQ(item->text,
                      numberLabel(i) + "  " + juce::String(presets.factoryPresets[static_cast<size_t>(i)].name));
        }
        EXPECT_EQ(tickedIds(m), std::vector<int> { factoryItemBase + 17 }) << menu;
    }

    const auto factory = browserMenu(presets, factoryMenu);
    // Only entries with a sub-menu are counted, so the section header at the top is left out of
    // the 13.
    int subMenus = 0;
    for (juce::PopupMenu::MenuItemIterator it(factory, false); it.next();)
        subMenus += it.getItem().subMenu != nullptr ? 1 : 0;
    EXPECT_EQ(subMenus, 13);
    EXPECT_EQ(topLevelTexts(factory).front(), "FACTORY PRESETS");
}

TEST_F(PresetBrowser, UserMenusShowThePlaceholderOrTheFilledSlotsAndTheFileCommands)
{
    auto& presets = processor->presetManager;
    fillSlots({});
    presets.currentIndex = 0;
    // The three menus that show user presets must agree on the disabled placeholder.
    for (const int menu : { displayMenu, userMenu, loadMenu })
    {
        const auto items = itemsOf(browserMenu(presets, menu));
        const auto* placeholder = find(items, emptyBankItem);
        ASSERT_NE(placeholder, nullptr) << menu;
        EXPECT_EQ(placeholder->text, kEmptyBankText);
        EXPECT_FALSE(placeholder->enabled);
    }
    // The whole first level in order, so an added, moved or missing command fails here.
    EXPECT_EQ(topLevelTexts(browserMenu(presets, userMenu)),
              (std::vector<juce::String> { "USER BANK", kEmptyBankText, "---", "Import preset file...",
                                           "Export current preset...", "---", "Import user bank...",
                                           "Export user bank...", "Open preset folder" }));

    fillSlots({ 3, 10 });
    // Index 110 is slot 10, so a user preset is current; that is what adds the delete command at
    // the end.
    presets.currentIndex = 110;
    const auto user = browserMenu(presets, userMenu);
    const auto items = itemsOf(user);
    EXPECT_EQ(find(items, emptyBankItem), nullptr);
    ASSERT_NE(find(items, userItemBase + 3), nullptr);
    // The label counts from one while fillSlots names the slot by its index, hence 004 beside SLOT
    // 3.
    EXPECT_EQ(find(items, userItemBase + 3)->text, "004  SLOT 3");
    EXPECT_EQ(tickedIds(user), std::vector<int> { userItemBase + 10 });
    const auto texts = topLevelTexts(user);
    EXPECT_EQ(texts.back(), "Delete current user preset") << "only while a user preset is current";
    EXPECT_EQ(texts[texts.size() - 2], "---");

    // In the load menu the tick is inside the "User presets" sub-menu.
    const auto load = topLevelTexts(browserMenu(presets, loadMenu));
    // Only the first three entries are compared; whatever follows them in the load menu is left
    // open.
    EXPECT_EQ((std::vector<juce::String>(load.begin(), load.begin() + 3)),
              (std::vector<juce::String> { "LOAD", "Factory presets", "User presets" }));
    EXPECT_EQ(tickedIds(browserMenu(presets, loadMenu)), std::vector<int> { userItemBase + 10 });
}

// applyMenuResult changes the preset itself, but only reports file commands, opening the folder
// and deleting, which are left to its caller.
TEST_F(PresetBrowser, MenuResults)
{
    auto& presets = processor->presetManager;
    fillSlots({ 3 });
    presets.currentIndex = 0;

    // A factory id less its base is the index to load, here 42.
    auto out = applyMenuResult(presets, factoryItemBase + 42);
    EXPECT_TRUE(out.preview);
    EXPECT_EQ(presets.currentIndex, 42);

    out = applyMenuResult(presets, userItemBase + 5); // empty: nothing applied, the preview still recomputed
    EXPECT_TRUE(out.preview);
    EXPECT_EQ(presets.currentIndex, 42);

    out = applyMenuResult(presets, userItemBase + 3);
    EXPECT_EQ(presets.currentIndex, 103);

    // File commands come back under the same number they were chosen by.
    for (const int command : { 3001, 3002, 3003, 3004 })
        EXPECT_EQ(applyMenuResult(presets, command).fileCommand, command);
    EXPECT_TRUE(applyMenuResult(presets, openFolderItem).openFolder);

    // Slot 3 is still current from the step above, so there is a user preset to delete.
    out = applyMenuResult(presets, deleteUserItem);
    EXPECT_TRUE(out.askToDelete) << "deleting asks first";
    EXPECT_FALSE(presets.userSlots[3].values.empty()) << "nothing is deleted before the answer";
    EXPECT_EQ(presets.currentIndex, 103);

    const auto before = presets.currentIndex;
    // A popup menu closed without a choice gives 0, which must change nothing.
    out = applyMenuResult(presets, 0); // dismissed
    EXPECT_FALSE(out.preview);
    EXPECT_EQ(out.fileCommand, 0);
    EXPECT_EQ(presets.currentIndex, before);
}

TEST_F(PresetBrowser, DisplayLines)
{
    auto& presets = processor->presetManager;
    fillSlots({ 5 });
    presets.currentIndex = 0;
    // The pair holds the category line first, then the number and name.
    const auto factory = presetDisplayLines(presets);
    EXPECT_EQ(factory.first, "PRESET  " + juce::String(presets.factoryPresets[0].category));
    EXPECT_EQ(factory.second, "001 - " + juce::String(presets.factoryPresets[0].name));
    presets.currentIndex = 105;
    EXPECT_EQ(presetDisplayLines(presets), std::make_pair(juce::String("PRESET  USER BANK"), juce::String("006 - SLOT 5")));
}

TEST_F(PresetBrowser, SaveDialogPreselectsTheSlotAndConfirmWritesTheBank)
{
    auto& presets = processor->presetManager;
    struct Case
    {
        std::vector<int> filled;
        int current;
        int slot;
    };
    std::vector<int> all(100);
    std::iota(all.begin(), all.end(), 0);
    // Five filled slots give 5, the first empty one. A full bank falls back to the last slot, 99.
    // With user preset 107 current its own slot 7 is offered, although slot 0 is empty.
    const Case cases[] = { { { 0, 1, 2, 3, 4 }, 12, 5 }, { all, 12, 99 }, { { 7 }, 107, 7 } };
    for (const auto& c : cases)
    {
        fillSlots(c.filled);
        presets.currentIndex = c.current;
        const auto dialog = makeSaveDialog(presets, lookAndFeel, nullptr);
        EXPECT_EQ(defaultSaveSlot(presets), c.slot);
        EXPECT_EQ(dialog->slotList().getSelectedItemIndex(), c.slot);
        EXPECT_EQ(dialog->slotList().getNumItems(), 100);
    }

    fillSlots({ 1 });
    presets.currentIndex = 3;
    const auto dialog = makeSaveDialog(presets, lookAndFeel, nullptr);
    EXPECT_EQ(dialog->getTextEditorContents("name"), juce::String(presets.factoryPresets[3].name));
    EXPECT_EQ(dialog->slotList().getItemText(1), "002  SLOT 1");
    EXPECT_EQ(dialog->slotList().getItemText(2), "003  (empty)");
    dialog->getTextEditor("name")->setText("deep one");
    dialog->slotList().setSelectedItemIndex(0);
    // Confirms directly on the dialog, with no button press or message loop. Slot 0 becomes index
    // 100, and the name is stored in upper case.
    confirmSave(presets, *dialog);
    EXPECT_EQ(presets.currentIndex, 100);
    EXPECT_EQ(presetDisplayLines(presets), std::make_pair(juce::String("PRESET  USER BANK"), juce::String("001 - DEEP ONE")));
    EXPECT_EQ(bankSlotName(0), "DEEP ONE") << "the bank file was rewritten";
}

TEST(DotMatrix, GlyphsAndLines)
{
    EXPECT_EQ(talmo::ui::glyph5x7(L'A'), (talmo::ui::GlyphRows { 0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 }));
    // A character the table lacks gives the blank glyph, so it leaves a gap and not an error.
    EXPECT_EQ(talmo::ui::glyph5x7(L'a'), talmo::ui::glyph5x7(L' ')) << "the table holds upper case only";
    EXPECT_EQ(talmo::ui::glyph5x7(L'\u00e9'), talmo::ui::glyph5x7(L' '));

    // Lower case is drawn in upper case; the dots of the first glyph start at the left margin.
    const auto upper = talmo::ui::dotMatrixPath("KICK", 8.6f, 29);
    EXPECT_EQ(talmo::ui::dotMatrixPath("kick", 8.6f, 29).toString(), upper.toString());
    // A single glyph shows the geometry: left margin 4, top at the given y, and one character's
    // width and height.
    const auto box = talmo::ui::dotMatrixPath("H", 8.6f, 29).getBounds();
    EXPECT_NEAR(box.getX(), 4.0f, 1e-4f);
    EXPECT_NEAR(box.getY(), 8.6f, 1e-4f);
    EXPECT_NEAR(box.getWidth(), 8.508f, 1e-3f);
    EXPECT_NEAR(box.getHeight(), 12.053f, 1e-3f);

    // A line longer than its limit is cut, not wrapped.
    const juce::String longLine = juce::String::repeatedString("H", 40);
    const auto cut = talmo::ui::dotMatrixPath(longLine, 33.9f, 33).getBounds();
    // Of 40 letters 33 are drawn. The last starts 32 steps of 10.424 after the margin, at 337.568,
    // and ends at 346.076; all 40 would reach about 419. The bottom edge is still that of a single
    // row.
    EXPECT_NEAR(cut.getRight(), 4.0f + 32 * 10.424f + 8.508f, 1e-2f);
    EXPECT_NEAR(cut.getBottom(), 33.9f + 12.053f, 1e-3f);
}

TEST(PresetNotice, ShowsForItsTimeThenEndsOnce)
{
    // The time is handed in by the caller, so the test needs no sleep and can hit the exact limit.
    PresetNotice notice;
    EXPECT_FALSE(notice.showing());
    notice.show(kSaveFailed, 1000.0);
    EXPECT_EQ(notice.lines(), std::make_pair(juce::String(kSaveFailed), juce::String(kBankNotWritten)));
    // One millisecond early the notice stays. At exactly kShowMs it ends, and expire returns true
    // for that one call, so a caller can act on the end once.
    EXPECT_FALSE(notice.expire(1000.0 + PresetNotice::kShowMs - 1));
    EXPECT_TRUE(notice.showing());
    EXPECT_TRUE(notice.expire(1000.0 + PresetNotice::kShowMs));
    EXPECT_FALSE(notice.showing());
    EXPECT_FALSE(notice.expire(1000.0 + PresetNotice::kShowMs + 1)) << "ended already";
}
