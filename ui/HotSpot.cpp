#include "ui/HotSpot.h"

#include "ui/Colours.h"

namespace talmo::ui
{
namespace
{
constexpr float kCorner = 3.0f;
constexpr float kOutlineWidth = 1.0f;
const juce::Colour kPressedTint = juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x40));
// Hover lights the spot in the LED blue: a clear tint and an outline, so that it reads on dark and light art.
const juce::Colour kHoverTint = col::led.withAlpha(static_cast<juce::uint8>(0x30));
const juce::Colour kHoverOutline = col::led.withAlpha(static_cast<juce::uint8>(0xb0));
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
    if (!getLocalBounds().contains(e.getPosition()))
        return;
    // Last: the callback may open a menu or a dialog.
    if (onMenu && e.mods.isPopupMenu())
        onMenu();
    else if (onClick)
        onClick();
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
    const auto area = getLocalBounds().toFloat();
    g.setColour(pressed ? kPressedTint : kHoverTint);
    g.fillRoundedRectangle(area, kCorner);
    if (!pressed)
    {
        g.setColour(kHoverOutline);
        g.drawRoundedRectangle(area.reduced(kOutlineWidth / 2), kCorner, kOutlineWidth);
    }
}

} // namespace talmo::ui
