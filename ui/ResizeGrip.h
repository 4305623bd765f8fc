#pragma once

// The editor's resize corner: the framework's corner resizer, drawn as grip lines in the very corner, clear
// of the panel's corner screw at every scale.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace talmo::ui
{

class ResizeGrip : public juce::ResizableCornerComponent
{
public:
    ResizeGrip(juce::Component* editor, juce::ComponentBoundsConstrainer* constrainer);

    /** The grip's lines in its own coordinates, for a panel drawn at this scale. */
    std::vector<juce::Line<float>> lines(float scale) const;

    /** The grip's square side, in editor pixels. */
    static constexpr int kSide = 18;
    static constexpr float kLineWidth = 1.2f;

    void paint(juce::Graphics& g) override;
};

} // namespace talmo::ui
