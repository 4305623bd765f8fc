#pragma once

#include "state/PresetManager.h"
#include "ui/panel/MenuIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset browser: stepping through the program list, the four pop-up menus (their ids in MenuIds.h), and
    what a chosen item does to the preset manager. Everything the panel shows a menu or a file dialog for. */
namespace talmo::panel
{

inline constexpr const char* kEmptyBankText = "(no user presets yet - press SAVE)";

/** "001" ... "100": the 1-based number of a factory preset or user slot index. */
juce::String numberLabel(int index);

/** Steps to the next (+1) or previous (-1) program that exists, wrapping, skipping empty user slots, and
    applies it. The current index after the step. */
int stepPreset(PresetManager& presets, int step);

/** One of the four browser menus. */
juce::PopupMenu browserMenu(const PresetManager& presets, int menu);

/** What the panel has to do after a menu choice. */
struct MenuOutcome
{
    bool preview = false;  // the current preset changed, or a user item was chosen
    int fileCommand = 0;   // an import or export command to launch a file dialog for
    bool openFolder = false;
    bool askToDelete = false; // the current user preset is to be deleted once the user confirms
    bool exportKick = false;  // the kick is to be rendered to a WAV file the user chooses
    bool matchKick = false;   // a recorded kick the user chooses is to be matched
};

/** Carries out a menu result on the preset manager (0 for a dismissed menu). */
MenuOutcome applyMenuResult(PresetManager& presets, int result);

/** Empties the current user slot and applies the program that is current then (factory preset 0), so that
    the display names what sounds. False, changing nothing, when the bank file was not written. */
bool deleteCurrentUserPreset(PresetManager& presets);

/** The two lines of the preset display for the current program. */
std::pair<juce::String, juce::String> presetDisplayLines(const PresetManager& presets);

} // namespace talmo::panel
