#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Repaints what a closed pop-up window or dialog covered. Without a window manager the exposure event of
    such a window can wait in the X queue until the next input, leaving its picture on screen. */
namespace talmo::panel
{

/** Repaints, in every window on the desktop, the part of it inside a screen area. */
void repaintUnder(juce::Rectangle<int> screenArea);

/** repaintUnder, once the message loop has removed the window that is closing now, and again a moment later. */
void repaintUnderOnceGone(juce::Rectangle<int> screenArea);

} // namespace talmo::panel
