#pragma once

// The palette every widget of the editor draws with.

#include <juce_graphics/juce_graphics.h>

namespace talmo::ui::col
{

inline const juce::Colour label { 0xffe0ddd3 };     // menu and dialog text, text-button text
inline const juce::Colour labelDim { 0xffb2aea3 };  // title line of the value pop-up
inline const juce::Colour pointer { 0xffece7dc };   // pointer line of a drawn knob
inline const juce::Colour led { 0xff59a8ff };       // the LED blue of read-outs, displays and focus
inline const juce::Colour traceCore { 0xffe6f6ff }; // core line of every screen trace
inline const juce::Colour traceHalo { 0xff80beff }; // halo of every trace, spectrum fill, playhead
inline const juce::Colour needle { 0xff9b1a10 };    // VU needle
inline const juce::Colour popupBg { 0xf00a1018 };   // value pop-up background
inline const juce::Colour editorBackground { 0xff0e0e0d }; // the window where the panel leaves it uncovered

} // namespace talmo::ui::col
