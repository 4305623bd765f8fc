#pragma once

// A glowing LED-blue read-out: a dim line of text, brighter with a halo when hot.

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::ui
{

class GlowText : public juce::Component
{
public:
    GlowText();

    void paint(juce::Graphics& g) override;

    /** The base colour of the text for a hot or a cold read-out. */
    static juce::Colour baseColour(bool hot);

    /** One line in the read-outs' glow, in the font given, placed in area as justification says. */
    static void draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, bool hot,
                     juce::Justification justification = juce::Justification::centredLeft);

    juce::String text;
    bool hot = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlowText)
};

} // namespace talmo::ui
