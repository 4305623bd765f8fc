#include "ui/GlowText.h"

#include "ui/Colours.h"
#include "ui/Fonts.h"

namespace talmo::ui
{
namespace
{
constexpr float kFontOfHeight = 0.95f;
constexpr float kColdBrightness = 0.55f;
constexpr juce::uint8 kHotHaloAlpha = 0x2e;
constexpr juce::uint8 kColdHaloAlpha = 0x0f;
constexpr float kHotCoreTowardsWhite = 0.2f;
} // namespace

GlowText::GlowText()
{
    setInterceptsMouseClicks(false, false);
}

juce::Colour GlowText::baseColour(bool isHot)
{
    return isHot ? col::led : col::led.withMultipliedBrightness(kColdBrightness);
}

void GlowText::paint(juce::Graphics& g)
{
    const auto base = baseColour(hot);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setFont(Fonts::label(kFontOfHeight * h));

    g.setColour(base.withAlpha(hot ? kHotHaloAlpha : kColdHaloAlpha));
    for (const float dx : { -1.0f, 1.0f })
        g.drawText(text, juce::Rectangle<float>(dx, 0, w, h), juce::Justification::centredLeft, false);

    g.setColour(hot ? base.interpolatedWith(juce::Colours::white, kHotCoreTowardsWhite) : base);
    g.drawText(text, juce::Rectangle<float>(0, 0, w, h), juce::Justification::centredLeft, false);
}

} // namespace talmo::ui
