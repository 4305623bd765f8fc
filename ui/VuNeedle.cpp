/*
 * Draws a meter needle over its offset shadow, working out the tip from the current reading at
 * each paint, so no angle is stored that could go stale.
 */
#include "VuNeedle.h"

#include "ui/Colours.h"
#include "ui/panel/MeterLogic.h"

#include <cmath>

namespace talmo::ui
{

namespace
{
const juce::Colour kShadow = juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x38));
constexpr float kNeedleWidth = 1.4f;
constexpr float kShadowWidth = 2.2f;
} // namespace

VuNeedle::VuNeedle(const talmo::ui::layout::VuGeometry& g) : geometry(g)
{
    setInterceptsMouseClicks(false, false);
}

juce::Point<float> VuNeedle::tip() const
{
    const float theta = juce::degreesToRadians(talmo::panel::vuNeedleDegrees(value));
    // The angle runs clockwise from straight up, and y grows downwards, hence the minus: 0 degrees
    // gives (0, -length), 90 degrees gives (length, 0).
    return pivot() + juce::Point<float>(std::sin(theta), -std::cos(theta)) * geometry.length;
}

void VuNeedle::paint(juce::Graphics& g)
{
    const auto p = pivot();
    const auto t = tip();
    g.setColour(kShadow);
    g.drawLine({ p + juce::Point<float>(4, 2), t + juce::Point<float>(4, 3) }, kShadowWidth);
    g.setColour(col::needle);
    g.drawLine({ p, t }, kNeedleWidth);
}

} // namespace talmo::ui
