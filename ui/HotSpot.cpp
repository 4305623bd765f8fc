#include "ui/HotSpot.h"

namespace talmo::ui
{
namespace
{
constexpr float kCorner = 3.0f;
const juce::Colour kPressedTint = juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x40));
const juce::Colour kHoverTint = juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x0a));
} // namespace

HotSpot::HotSpot()
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void HotSpot::mouseEnter(const juce::MouseEvent&)
{
    hoverOn = true;
    repaint();
}

void HotSpot::mouseExit(const juce::MouseEvent&)
{
    hoverOn = false;
    repaint();
}

void HotSpot::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void HotSpot::mouseUp(const juce::MouseEvent& e)
{
    pressed = false;
    repaint();
    if (onClick && getLocalBounds().contains(e.getPosition()))
        onClick(); // last: the callback may open a menu or a dialog
}

void HotSpot::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (onWheel && wheel.deltaY != 0.0f)
        onWheel(wheel.deltaY < 0.0f ? +1 : -1);
}

void HotSpot::paint(juce::Graphics& g)
{
    if (!pressed && !hoverOn)
        return;
    g.setColour(pressed ? kPressedTint : kHoverTint);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), kCorner);
}

} // namespace talmo::ui
