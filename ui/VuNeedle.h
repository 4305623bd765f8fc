#pragma once

#include "ui/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One analogue VU needle: a line from a pivot below the meter face, at the angle of its VU reading. */
namespace talmo::ui
{

class VuNeedle : public juce::Component
{
public:
    explicit VuNeedle(const talmo::ui::layout::VuGeometry& geometry);

    void paint(juce::Graphics& g) override;

    /** The needle's tip in local coordinates for the current value. */
    juce::Point<float> tip() const;
    juce::Point<float> pivot() const { return { geometry.pivotX, geometry.pivotY }; }

    talmo::ui::layout::VuGeometry geometry;
    float value = -24.0f; // VU dB
};

} // namespace talmo::ui
