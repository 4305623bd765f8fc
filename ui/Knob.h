#pragma once

// A rotary knob: a film-strip frame by value, or a pointer line over the photographed knob body.

#include "ui/Strip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::ui
{

class Knob : public juce::Slider
{
public:
    /** An empty strip name gives a drawn knob; a name ("mode", "master") a film-strip knob. */
    Knob(float radius, const juce::String& stripName);

    /** Inside the circle of 1.15 radii around the centre; corners fall through. */
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;

    /** The frame a film-strip knob shows for its current value. */
    int frameForValue();

    struct Pointer
    {
        juce::Point<float> inner, outer;
        float thickness;
    };

    /** The pointer line a drawn knob shows for its current value, in local coordinates. */
    Pointer pointer();

    const float radius;
    Strip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};

} // namespace talmo::ui
