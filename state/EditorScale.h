#pragma once

// The editor's scale as a saved state keeps it, so that the editor reopens at the size it was closed at.

#include <juce_core/juce_core.h>

namespace talmo::editorscale
{

/** Adds the scale as a child of a saved state's root; nothing for 0 (the editor never opened). */
void writeTo(juce::XmlElement& root, float scale);

/** The scale a saved state's root holds, limited to smallest ... largest, with its child removed; 0 when there
    is none or it is no finite positive number. */
float takeFrom(juce::XmlElement& root, float smallest, float largest);

} // namespace talmo::editorscale
