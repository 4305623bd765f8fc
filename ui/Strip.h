#pragma once

// A film-strip: one picture cut into equal frames on a grid, numbered row by row from the top-left.

#include <juce_graphics/juce_graphics.h>

namespace talmo::ui
{

struct Strip
{
    Strip() = default;

    /** The picture of this name with the frame grid of its placement row; an empty name, or a name
        without a row, keeps 1 frame in 1 column. */
    explicit Strip(const juce::String& name);

    Strip(juce::Image picture, int frameCount, int columnCount);

    /** The source cell of a frame (clamped to the strip); empty when there is no picture. */
    juce::Rectangle<int> cell(int frame) const;

    /** Draws one frame scaled into dest at this opacity; nothing when there is no picture. */
    void draw(juce::Graphics& g, int frame, juce::Rectangle<float> dest, float alpha) const;

    juce::Image image;
    int frames = 1;
    int columns = 1;
};

} // namespace talmo::ui
