#pragma once

#include <juce_core/juce_core.h>

namespace talmo
{

/** The text with every Latin letter that carries an accent or is a ligature (U+00C0 ... U+017F) replaced by
    its upper-case base letters ("Ä" and "ä" give "A", "ß" gives "SS", "Œ" gives "OE"); other characters are
    kept as they are. */
juce::String foldToBaseLetters(const juce::String& text);

} // namespace talmo
