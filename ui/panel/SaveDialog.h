#pragma once

#include "state/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The modal "SAVE USER PRESET" dialog: a name and one of the 100 user slots for the current sound. */
namespace talmo::panel
{

inline constexpr const char* kSaveDialogTitle = "SAVE USER PRESET";

/** The slot offered first: the current user slot, else the lowest empty one (99 when the bank is full). */
int defaultSaveSlot(const PresetManager& presets);

/** The dialog, not yet shown: "name" editor, "slot" combo box (ids 1 ... 100), SAVE (1) and CANCEL (0). */
std::unique_ptr<juce::AlertWindow> makeSaveDialog(const PresetManager& presets, juce::LookAndFeel& lookAndFeel,
                                                  juce::Component* associated);

/** The confirm path: stores the current sound under the dialog's name in its selected slot (limited to
    0 ... 99, slot 0 when none is selected), which rewrites the bank file. */
void confirmSave(PresetManager& presets, juce::AlertWindow& dialog);

/** Shows the dialog modally and returns at once; afterSave runs once the sound was stored. The dialog
    deletes itself when dismissed. */
juce::AlertWindow* showSaveDialog(PresetManager& presets, juce::LookAndFeel& lookAndFeel, juce::Component& associated,
                    std::function<void()> afterSave);

} // namespace talmo::panel
