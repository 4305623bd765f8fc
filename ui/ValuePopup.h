#pragma once

// The floating read-out of the control under the pointer: a dim title over a bright value.

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::ui
{

class ValuePopup : public juce::Component
{
public:
    ValuePopup();

    void paint(juce::Graphics& g) override;

    struct Layout
    {
        juce::Rectangle<float> body, shadow, title, value;
    };

    /** Where body, shadow and the two lines go for a component of this size. */
    static Layout layoutFor(int width, int height);

    juce::String title;
    juce::String value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValuePopup)
};

} // namespace talmo::ui
