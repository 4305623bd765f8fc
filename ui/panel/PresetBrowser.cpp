/*
 * Builds the pop-up menus from the preset manager's state and turns a chosen item's id back into
 * an action on it. Program indices run through the factory presets first and the user slots after
 * them, so slot s is program kNumFactory + s. Item ids carry the index as an offset from
 * factoryItemBase or userItemBase, which the menu builders add and applyMenuResult takes off
 * again. What needs a dialog or a render is not done here but handed back to the panel in a
 * MenuOutcome.
 */
#include "PresetBrowser.h"

#include "EditMenu.h"
#include "ui/panel/FileChoosers.h"

namespace talmo::panel
{

namespace
{
juce::String text(const std::string& s)
{
    return juce::String::fromUTF8(s.c_str());
}

// Makes one submenu per run of equal categories: A, A, B gives A with two items and B with one.
// Presets of a category must therefore be adjacent in the table, or the category appears twice.
void addFactoryItems(juce::PopupMenu& target, const PresetManager& presets)
{
    juce::String category;
    juce::PopupMenu pending;
    for (int i = 0; i < PresetManager::kNumFactory; ++i)
    {
        const auto& preset = presets.factoryPresets[static_cast<size_t>(i)];
        const auto name = text(preset.category);
        // The first preset finds category still empty, so no empty submenu is added ahead of it.
        if (name != category && category.isNotEmpty())
        {
            target.addSubMenu(category, pending);
            pending = juce::PopupMenu();
        }
        category = name;
        pending.addItem(factoryItemBase + i, numberLabel(i) + "  " + text(preset.name), true,
                        presets.currentIndex == i);
    }
    // The loop adds a group only when the next one begins, so the last group is added here.
    if (category.isNotEmpty())
        target.addSubMenu(category, pending);
}

// Number and id follow the slot, not the position in the menu: with only slots 0 and 2 filled, the
// items read 001 and 003.
void addUserItems(juce::PopupMenu& target, const PresetManager& presets)
{
    bool any = false;
    for (int s = 0; s < PresetManager::kNumUserSlots; ++s)
    {
        const auto& slot = presets.userSlots[static_cast<size_t>(s)];
        if (slot.values.empty())
            continue;
        any = true;
        target.addItem(userItemBase + s, numberLabel(s) + "  " + text(slot.name), true,
                       presets.currentIndex == s + PresetManager::kNumFactory);
    }
    // The placeholder is disabled, so it can be read but not chosen.
    if (!any)
        target.addItem(emptyBankItem, kEmptyBankText, false, false);
}

void addFileCommands(juce::PopupMenu& target, const PresetManager& presets)
{
    using namespace talmo::fileactions;
    target.addItem(importPresetCommand, "Import preset file...");
    target.addItem(exportPresetCommand, "Export current preset...");
    target.addSeparator();
    target.addItem(importBankCommand, "Import user bank...");
    target.addItem(exportBankCommand, "Export user bank...");
    target.addItem(openFolderItem, "Open preset folder");
    if (presets.currentIndex >= PresetManager::kNumFactory)
    {
        target.addSeparator();
        target.addItem(deleteUserItem, "Delete current user preset");
    }
}
} // namespace

juce::String numberLabel(int index)
{
    return juce::String(index + 1).paddedLeft('0', 3);
}

// The number of tries is bounded, so the search ends after one round of the list even if nothing
// else can be selected.
int stepPreset(PresetManager& presets, int step)
{
    int idx = presets.currentIndex;
    for (int tries = 0; tries < PresetManager::kNumPrograms; ++tries)
    {
        // The remainder of a negative number is negative in C++, hence the added kNumPrograms:
        // stepping back from 0 gives -1, then kNumPrograms - 1, the last user slot.
        idx = ((idx + step) % PresetManager::kNumPrograms + PresetManager::kNumPrograms) % PresetManager::kNumPrograms;
        if (idx < PresetManager::kNumFactory || !presets.program(idx).values.empty())
        {
            presets.selectProgram(idx);
            break;
        }
    }
    return presets.currentIndex;
}

juce::PopupMenu browserMenu(const PresetManager& presets, int menu)
{
    juce::PopupMenu m;
    switch (menu)
    {
        case displayMenu:
        {
            m.addSectionHeader("FACTORY PRESETS");
            addFactoryItems(m, presets);
            m.addSeparator();
            juce::PopupMenu user;
            addUserItems(user, presets);
            m.addSubMenu("USER BANK", user);
            m.addSeparator();
            m.addItem(exportKickItem, "Export kick as WAV...");
            addEditItems(m, presets.history);
            break;
        }
        case factoryMenu:
            m.addSectionHeader("FACTORY PRESETS");
            addFactoryItems(m, presets);
            break;
        case userMenu:
            m.addSectionHeader("USER BANK");
            addUserItems(m, presets);
            m.addSeparator();
            addFileCommands(m, presets);
            break;
        case loadMenu:
        {
            m.addSectionHeader("LOAD");
            juce::PopupMenu factory, user;
            addFactoryItems(factory, presets);
            addUserItems(user, presets);
            m.addSubMenu("Factory presets", factory);
            m.addSubMenu("User presets", user);
            m.addItem(matchKickItem, "Match kick...");
            m.addSeparator();
            addFileCommands(m, presets);
            break;
        }
        default:
            break;
    }
    return m;
}

// The two index ranges are tested first. applyEditItem both recognises and carries out its items,
// while chooserFor serves only as a test for a file command, whose dialog the panel launches.
MenuOutcome applyMenuResult(PresetManager& presets, int r)
{
    MenuOutcome out;
    if (r >= factoryItemBase && r < factoryItemBase + PresetManager::kNumFactory)
    {
        presets.selectProgram(r - factoryItemBase);
        out.preview = true;
    }
    else if (r >= userItemBase && r < userItemBase + PresetManager::kNumUserSlots)
    {
        // Takes the menu offset off and adds the user bank's: userItemBase + 2 becomes program
        // kNumFactory + 2.
        const int index = r - userItemBase + PresetManager::kNumFactory;
        presets.selectProgram(index); // an empty slot is refused
        out.preview = true;
    }
    else if (applyEditItem(presets.history, r))
        out.preview = true;
    else if (talmo::panel::chooserFor(r, presets, presets.folder()))
        out.fileCommand = r;
    else if (r == deleteUserItem)
        out.askToDelete = presets.currentIndex >= PresetManager::kNumFactory;
    else if (r == openFolderItem)
        out.openFolder = true;
    else if (r == exportKickItem)
        out.exportKick = true;
    else if (r == matchKickItem)
        out.matchKick = true;
    return out;
}

// With a factory preset current there is nothing to delete, which counts as success; false is kept
// for a failed deletion.
bool deleteCurrentUserPreset(PresetManager& presets)
{
    if (presets.currentIndex < PresetManager::kNumFactory)
        return true;
    if (!presets.deleteUser(presets.currentIndex - PresetManager::kNumFactory))
        return false;
    // currentIndex is read again here because the deletion may have changed it.
    presets.apply(presets.program(presets.currentIndex).values);
    return true;
}

std::pair<juce::String, juce::String> presetDisplayLines(const PresetManager& presets)
{
    // An index outside the list is clamped before it is used for the lookup, so -1 shows program
    // 0.
    const int idx = juce::jlimit(0, PresetManager::kNumPrograms - 1, presets.currentIndex);
    const auto& entry = presets.program(idx);
    const bool user = idx >= PresetManager::kNumFactory;
    const int number = user ? idx - PresetManager::kNumFactory : idx;
    return { juce::String("PRESET  ") + (user ? juce::String("USER BANK") : text(entry.category)),
             numberLabel(number) + " - " + text(entry.name) };
}

} // namespace talmo::panel
