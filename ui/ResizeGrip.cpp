#include "ui/ResizeGrip.h"

#include "ui/Colours.h"
#include "ui/PanelLayout.h"

#include <cmath>

namespace talmo::ui
{
namespace
{
constexpr float kFirstLine = 2.5f; // along the diagonal, from the corner
constexpr float kLinePitch = 3.5f;
const juce::Colour kLight = col::label.withAlpha(static_cast<juce::uint8>(0x66));
const juce::Point<float> kShadowOffset { 0.6f, 0.6f }; // towards the corner, away from the screw
const juce::Colour kShade = juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x80));
} // namespace

ResizeGrip::ResizeGrip(juce::Component* editor, juce::ComponentBoundsConstrainer* constrainer)
    : juce::ResizableCornerComponent(editor, constrainer)
{
}

std::vector<juce::Line<float>> ResizeGrip::lines(float scale) const
{
    // A line x + y = 2·side − d·√2 lies d from the corner along the diagonal, and inset·s·√2 − d from the
    // screw's centre: it keeps clear of the screw while that exceeds the screw's radius and clearance.
    const auto& screw = talmo::ui::layout::cornerScrews;
    const float side = static_cast<float>(kSide);
    const float clear = (screw.inset * std::sqrt(2.0f) - screw.radius - screw.clearance) * scale - kLineWidth;
    std::vector<juce::Line<float>> result;
    for (float d = kFirstLine; d <= clear && d * std::sqrt(2.0f) <= side; d += kLinePitch)
    {
        const float reach = d * std::sqrt(2.0f);
        result.emplace_back(side - reach, side, side, side - reach);
    }
    return result;
}

void ResizeGrip::paint(juce::Graphics& g)
{
    const auto* editor = getParentComponent();
    if (editor == nullptr)
        return;
    const float scale = static_cast<float>(editor->getWidth()) / talmo::ui::layout::kWidth;
    for (const auto& line : lines(scale))
    {
        g.setColour(kShade);
        g.drawLine({ line.getStart() + kShadowOffset, line.getEnd() + kShadowOffset }, kLineWidth);
        g.setColour(kLight);
        g.drawLine(line, kLineWidth);
    }
}

} // namespace talmo::ui
