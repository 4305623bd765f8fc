#pragma once

#include "PanelDialog.h"
#include "state/PresetManager.h"

#include <functional>

/** The question asked before the current user preset is deleted: DELETE (Return) or CANCEL (Escape). */
namespace talmo::panel
{

inline constexpr const char* kDeleteDialogTitle = "DELETE USER PRESET";
inline constexpr int kDeleteResult = 1;

/** Asks about the current user slot and returns at once; onDelete runs only when DELETE was chosen while
    that slot is still the current program. Null, asking nothing, when no user preset is current. */
PanelDialog* askToDeleteCurrent(const PresetManager& presets, juce::LookAndFeel& lookAndFeel,
                                juce::Component& associated, std::function<void()> onDelete);

} // namespace talmo::panel
