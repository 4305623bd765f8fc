/*
 * Makes a glow without a blur: two faint copies of the line, shifted sideways, lie under one solid
 * copy. paint sizes the font from the component's height, while draw uses whatever font the
 * context already has.
 */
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
    // Lets clicks through to whatever lies beneath the text.
    setInterceptsMouseClicks(false, false);
}

juce::Colour GlowText::baseColour(bool isHot)
{
    return isHot ? col::led : col::led.withMultipliedBrightness(kColdBrightness);
}

void GlowText::paint(juce::Graphics& g)
{
    g.setFont(Fonts::label(kFontOfHeight * static_cast<float>(getHeight())));
    draw(g, text, getLocalBounds().toFloat(), hot);
}

void GlowText::draw(juce::Graphics& g, const juce::String& line, juce::Rectangle<float> area, bool isHot,
                    juce::Justification justification)
{
    const auto base = baseColour(isHot);
    g.setColour(base.withAlpha(isHot ? kHotHaloAlpha : kColdHaloAlpha));
    // The halo goes first so that the solid text stays sharp on top, and it is strongest where the
    // two copies overlap.
    for (const float dx : { -1.0f, 1.0f })
        g.drawText(line, area.translated(dx, 0), justification, false);

    g.setColour(isHot ? base.interpolatedWith(juce::Colours::white, kHotCoreTowardsWhite) : base);
    g.drawText(line, area, justification, false);
}

} // namespace talmo::ui
