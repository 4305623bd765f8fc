#pragma once

// The floating read-out of the control under the pointer: a dim title over a bright value, and a dim detail
// line under them for a control that has one.

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::ui
{

class ValuePopup : public juce::Component
{
public:
    ValuePopup();

    void paint(juce::Graphics& g) override;

    /** How much taller the pop-up is with a detail line. */
    static constexpr int kDetailHeight = 15;

    struct Layout
    {
        juce::Rectangle<float> body, shadow, title, value, detail;
    };

    /** Where body, shadow and the lines go for a component of this size, with or without the detail line. */
    static Layout layoutFor(int width, int height, bool withDetail = false);

    juce::String title;
    juce::String value;
    juce::String detail; // none when empty

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValuePopup)
};

} // namespace talmo::ui
