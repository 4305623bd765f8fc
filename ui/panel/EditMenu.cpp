/*
 * Fills a popup menu with the undo and A/B entries and carries out the chosen one. The two
 * functions are tied by the item ids, and both work out from bActive which sound is live.
 */
#include "EditMenu.h"

namespace talmo::panel
{

namespace
{
void addItem(juce::PopupMenu& menu, int id, const juce::String& text, bool enabled, const juce::String& keys)
{
    juce::PopupMenu::Item item(text);
    item.setID(id).setEnabled(enabled);
    item.shortcutKeyDescription = keys;
    menu.addItem(std::move(item));
}
} // namespace

void addEditItems(juce::PopupMenu& menu, const EditHistory* history)
{
    if (history == nullptr)
        return;
    const auto& ab = history->ab();
    const juce::String other = juce::String::charToString(static_cast<juce::juce_wchar>(ab.otherLetter()));
    addItem(menu, undoItem, "Undo", history->canUndo(), "Ctrl+Z");
    addItem(menu, redoItem, "Redo", history->canRedo(), "Ctrl+Shift+Z");
    menu.addSeparator();
    addItem(menu, swapAbItem, "Switch to sound " + other, true, "Ctrl+B");
    // Copying the live sound is always possible; the other one exists once made.
    addItem(menu, copyAToBItem, "Copy A to B", !ab.bActive || ab.other.has_value(), {});
    addItem(menu, copyBToAItem, "Copy B to A", ab.bActive || ab.other.has_value(), {});
}

bool applyEditItem(EditHistory* history, int result)
{
    if (history == nullptr)
        return false;
    // The history knows active and other, the menu A and B. While B is live, "Copy A to B"
    // therefore copies the other sound into the active one; while A is live it goes the opposite
    // way.
    const bool bActive = history->ab().bActive;
    switch (result)
    {
        case undoItem: history->undo(); return true;
        case redoItem: history->redo(); return true;
        case swapAbItem: history->swapAb(); return true;
        case copyAToBItem: bActive ? history->copyOtherToActive() : history->copyActiveToOther(); return true;
        case copyBToAItem: bActive ? history->copyActiveToOther() : history->copyOtherToActive(); return true;
        // Lets the caller try the result against its own items, including 0 for a dismissed menu.
        default: return false;
    }
}

} // namespace talmo::panel
