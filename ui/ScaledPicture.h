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

    /** What to draw, in component coordinates within (0, 0, size); drawn at the next paint. */
    void set(Drawing drawing);
    void clear();

    void paint(juce::Graphics& g, juce::Point<int> size);

private:
    Drawing draw;
    juce::Image picture;
    float pictureScale = 0; // 0 = not drawn yet
    juce::Point<int> pictureSize;
};

} // namespace talmo::ui
