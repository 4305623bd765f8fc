#pragma once

// The undo and A/B entries of the preset display's menu, and what choosing one does.

#include "state/EditHistory.h"
#include "ui/panel/MenuIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::panel
{

/** Ends the name line of the preset display while the sound differs from the stored program. */
inline constexpr const char* kEditedMark = "*";

/** Undo, Redo (greyed when there is nothing to undo or redo), the A/B swap and the two copies (copying from a
    sound not made yet is greyed). Nothing without a history. */
void addEditItems(juce::PopupMenu& menu, const EditHistory* history);

/** Carries out an edit item; false for any other result (or no history). */
bool applyEditItem(EditHistory* history, int result);

} // namespace talmo::panel
