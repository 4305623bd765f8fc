#pragma once

// A drawing that changes only with its data, kept as a picture at the display's physical pixel scale
// and blended at every paint instead of being drawn again.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace talmo::ui
{

class ScaledPicture
{
public:
    using Drawing = std::function<void(juce::Graphics&)>;

    /** What to draw, in component coordinates, and the part of the component it can reach (the picture
        covers only that); drawn at the next paint. */
    void set(Drawing drawing, juce::Rectangle<float> reach);
    void clear();

    /** Blends the picture into a component of this size, cut by the coverage of `cut` (physical pixels
        of the whole size) when it is valid; the cut is read only when the picture is drawn. */
    void paint(juce::Graphics& g, juce::Point<int> size, const juce::Image& cut = {});

private:
    void render(float scale, juce::Point<int> size, const juce::Image& cut);

    Drawing draw;
    juce::Rectangle<float> bounds;
    juce::Image picture;
    juce::Rectangle<int> area; // of the picture, in physical pixels
    float pictureScale = 0;    // 0 = not drawn yet
    juce::Point<int> pictureSize;
};

} // namespace talmo::ui
