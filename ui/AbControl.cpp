/*
 * Draws two keys as one switch and reports clicks through onClick. A click does not change the lit
 * key by itself; only setActive does.
 */
#include "AbControl.h"

#include "ui/Images.h"
#include "ui/PanelLayout.h"

namespace talmo::ui
{

namespace
{
constexpr const char* kKeyNames[] = { "ab_a", "ab_b" };
constexpr int kUnlitFrame = 0;
constexpr int kLitFrame = 1;
} // namespace

AbControl::AbControl()
    : keys { Strip(kKeyNames[0]), Strip(kKeyNames[1]) }
{
    setRepaintsOnMouseActivity(false);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void AbControl::setActive(bool b)
{
    if (b == showsB)
        return;
    showsB = b;
    repaint();
}

void AbControl::paint(juce::Graphics& g)
{
    for (size_t k = 0; k < keys.size(); ++k)
    {
        const auto* row = Images::asset(kKeyNames[k]);
        if (row == nullptr)
            continue;
        // Subtracting the corner of abSwitch makes the asset's position local to this component.
        const juce::Rectangle<float> key { row->x - layout::abSwitch.x, row->y - layout::abSwitch.y, row->w, row->h };
        // Exactly one key is lit: key 0 while showsB is false, otherwise key 1.
        const bool lit = (k == 1) == showsB;
        keys[k].draw(g, lit ? kLitFrame : kUnlitFrame, key, 1.0f);
    }
}

void AbControl::mouseUp(const juce::MouseEvent& e)
{
    // Releasing outside the component cancels the click.
    if (getLocalBounds().contains(e.getPosition()) && onClick)
        onClick();
}

} // namespace talmo::ui
