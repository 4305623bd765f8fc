// Shows a folder in the desktop's file manager.
#pragma once

#include <juce_core/juce_core.h>

namespace talmo::panel
{

/** Starts `xdg-open FOLDER` (xdg-open found on PATH) with the folder's path as its one argument, never
    through a shell, so no character of the path means anything. The program runs detached, in a session
    of its own, with /dev/null for its standard streams and none of the caller's other descriptors; the
    call returns once it is started and leaves no child to reap. False when it could not be started. */
bool openFolder(const juce::File& folder);

} // namespace talmo::panel
