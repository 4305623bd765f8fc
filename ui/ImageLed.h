#pragma once

// A lamp: the lit crop of the background laid over it at an opacity equal to the level.

#include "ui/Strip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::ui
{

class ImageLed : public juce::Component
{
public:
    /** The strip name is "led_" + the lamp's suffix. */
    explicit ImageLed(const juce::String& stripName);

    void paint(juce::Graphics& g) override;

    Strip strip;
    float level = 0; // 0 … 1, dark at 0

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageLed)
};

} // namespace talmo::ui
