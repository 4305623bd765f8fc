#include "AbControl.h"

#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/GlowText.h"

namespace talmo::ui
{

namespace
{
constexpr float kGap = 6.0f; // between the keys, as between SAVE and LOAD
constexpr float kCorner = 3.0f;
constexpr float kFontOfHeight = 0.62f;
constexpr juce::uint8 kHaloAlpha = 0x40;
constexpr juce::uint8 kHoverAlpha = 0x70;
constexpr float kLitTowardsWhite = 0.2f;
const juce::Colour kKeyFace { 0xff17191b };
const juce::Colour kKeyEdge { 0xff45484c };
const juce::Colour kUnlit { 0xff8d8a82 };
} // namespace

AbControl::AbControl()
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
    const auto bounds = getLocalBounds().toFloat();
    const float keyWidth = (bounds.getWidth() - kGap) * 0.5f;
    g.setFont(Fonts::label(kFontOfHeight * bounds.getHeight()));
    for (int k = 0; k < 2; ++k)
    {
        const bool lit = (k == 1) == showsB;
        const juce::Rectangle<float> key { static_cast<float>(k) * (keyWidth + kGap), 0.0f, keyWidth,
                                           bounds.getHeight() };
        g.setColour(kKeyFace);
        g.fillRoundedRectangle(key.reduced(0.5f), kCorner);
        g.setColour(hoverOn ? col::led.withAlpha(kHoverAlpha) : kKeyEdge);
        g.drawRoundedRectangle(key.reduced(0.5f), kCorner, 1.0f);

        const juce::String letter = k == 0 ? "A" : "B";
        if (lit)
        {
            g.setColour(col::led.withAlpha(kHaloAlpha));
            for (const float dx : { -1.0f, 1.0f })
                g.drawText(letter, key.translated(dx, 0.0f), juce::Justification::centred, false);
            g.setColour(GlowText::baseColour(true).interpolatedWith(juce::Colours::white, kLitTowardsWhite));
        }
        else
            g.setColour(kUnlit);
        g.drawText(letter, key, juce::Justification::centred, false);
    }
}

void AbControl::mouseEnter(const juce::MouseEvent&)
{
    hoverOn = true;
    repaint();
}

void AbControl::mouseExit(const juce::MouseEvent&)
{
    hoverOn = false;
    repaint();
}

void AbControl::mouseUp(const juce::MouseEvent& e)
{
    if (getLocalBounds().contains(e.getPosition()) && onClick)
        onClick();
}

} // namespace talmo::ui
