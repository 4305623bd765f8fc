/*
 * Paints a small read-out from back to front: shadow, body, border, then the text lines. Every
 * rectangle comes from a static function of the size alone, so the geometry can be computed
 * without a component. The strings are plain fields read while painting, so whoever changes them
 * must also ask for a repaint.
 */
#include "ui/ValuePopup.h"

#include "ui/Colours.h"
#include "ui/Fonts.h"

namespace talmo::ui
{
namespace
{
constexpr float kCorner = 4.0f;
constexpr float kTitleShare = 0.45f;
constexpr float kTitleFont = 12.5f;
constexpr float kValueFont = 16.0f;
constexpr juce::uint8 kShadowAlpha = 0x99;
constexpr juce::uint8 kBorderAlpha = 0xb2;
} // namespace

ValuePopup::ValuePopup()
{
    // Lets clicks through to whatever lies beneath the pop-up.
    setInterceptsMouseClicks(false, false);
}

ValuePopup::Layout ValuePopup::layoutFor(int width, int height, bool withDetail)
{
    const auto w = static_cast<float>(juce::jmax(width - 2, 0));
    const auto h = static_cast<float>(juce::jmax(height - 2, 0));
    const float detailH = withDetail ? juce::jmin(static_cast<float>(kDetailHeight), h) : 0.0f;
    const float linesH = h - detailH;
    // The detail height comes off first, so a pop-up made that much taller keeps its upper lines:
    // height 42 without detail and 57 with it both leave 40, split into 18 and 22.
    const float titleH = kTitleShare * linesH;
    return { { 1, 1, w, h }, { 1, 3, w, h }, { 1, 3, w, titleH }, { 1, 1 + titleH, w, linesH - titleH },
             { 1, 1 + linesH - 2, w, detailH } };
}

void ValuePopup::paint(juce::Graphics& g)
{
    const auto layout = layoutFor(getWidth(), getHeight(), detail.isNotEmpty());

    g.setColour(juce::Colours::black.withAlpha(kShadowAlpha));
    g.fillRoundedRectangle(layout.shadow, kCorner);
    g.setColour(col::popupBg);
    g.fillRoundedRectangle(layout.body, kCorner);
    g.setColour(col::led.withAlpha(kBorderAlpha));
    g.drawRoundedRectangle(layout.body, kCorner, 1.0f);

    g.setFont(Fonts::label(kTitleFont));
    g.setColour(col::labelDim);
    g.drawText(title, layout.title, juce::Justification::centred, true);

    g.setFont(Fonts::title(kValueFont));
    g.setColour(col::led);
    g.drawText(value, layout.value, juce::Justification::centred, true);

    if (detail.isNotEmpty())
    {
        g.setFont(Fonts::label(kTitleFont));
        g.setColour(col::labelDim);
        g.drawText(detail, layout.detail, juce::Justification::centred, true);
    }
}

} // namespace talmo::ui
