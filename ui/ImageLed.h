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

    /** Dark, nothing is drawn; lit, the picture made for the level and display scale is laid on 1:1. */
    void paint(juce::Graphics& g) override;

    Strip strip;
    float level = 0; // 0 … 1, dark at 0

private:
    juce::Image picture; // the lamp at pictureLevel, in physical pixels
    float pictureLevel = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageLed)
};

} // namespace talmo::ui
