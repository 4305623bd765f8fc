#pragma once

// Embedded pictures by base name, and the panel placement row of each.

#include "ui/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace talmo::ui
{

/** The bytes of the embedded resource with exactly this name, or null with size 0. */
const char* embeddedResource(const char* resourceName, int& sizeInBytes);

struct Images
{
    /** The decoded picture baseName + "_jpg", else baseName + "_png", else a null image. Decoded once
        and shared through the framework's image cache. */
    static juce::Image get(const juce::String& baseName);

    /** The placement row whose name equals baseName exactly, or null. */
    static const ui::layout::PanelAsset* asset(const juce::String& baseName);
};

} // namespace talmo::ui
