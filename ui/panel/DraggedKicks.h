#pragma once

// The kicks dragged out of the panel, kept where they stay: a DAW may use a dropped file where it lies.

#include <juce_core/juce_core.h>

namespace talmo::panel
{

/** The folder dragged kicks are kept in: the preset folder's "Dragged kicks". */
juce::File draggedKicksFolder();

/** A lasting copy in folder of a rendered kick file, under its name, or "<name> 2.wav", "<name> 3.wav", …
    when a different file holds the name: an existing file of the same bytes is used again, and no file
    there is ever changed. The rendered file itself when no copy can be made, so that the drag still works. */
juce::File keepDraggedKick(const juce::File& rendered, const juce::File& folder);

} // namespace talmo::panel
