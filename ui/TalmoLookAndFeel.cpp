/*
 * Gives framework-drawn widgets the panel's palette and fonts. The constructor fills the colour
 * table that widgets consult by ID when they paint, and the overrides supply what the table cannot
 * hold: fonts, the window background and the tooltip. Tooltip measuring and drawing are separate
 * calls that must agree on font and padding, or the text no longer fits its box.
 */
#include "ui/TalmoLookAndFeel.h"

#include "ui/Colours.h"
#include "ui/Fonts.h"

namespace talmo::ui
{
namespace
{
constexpr float kButtonFontOfHeight = 0.6f;
constexpr float kLargestButtonFont = 17.0f;
constexpr float kDialogTitleFont = 20.0f;
constexpr float kBodyFont = 17.0f;
// Colours are written as alpha, red, green, blue; the leading ff makes them opaque.
const juce::Colour kDialogBackground { 0xff1b1c1e };
const juce::Colour kFieldBackground { 0xff070b12 };
const juce::Colour kOutline { 0xff3a3c40 };
const juce::Colour kHighlight { 0xff1d3d66 };
constexpr float kTipFont = 14.0f;
constexpr int kTipPadX = 8;
constexpr int kTipHeight = 22;
constexpr int kTipBelowPointer = 20;
constexpr float kTipCorner = 3.0f;
constexpr juce::uint8 kTipBorderAlpha = 0x80;
} // namespace

TalmoLookAndFeel::TalmoLookAndFeel()
{
    // Entries here are defaults: a component that sets its own colour for an ID overrides them.
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff15171a));
    setColour(juce::PopupMenu::textColourId, col::label);
    setColour(juce::PopupMenu::headerTextColourId, col::led);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, kHighlight);
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour(juce::AlertWindow::backgroundColourId, kDialogBackground);
    setColour(juce::AlertWindow::textColourId, col::label);
    setColour(juce::AlertWindow::outlineColourId, kOutline);
    setColour(juce::TextEditor::backgroundColourId, kFieldBackground);
    setColour(juce::TextEditor::textColourId, col::led);
    setColour(juce::TextEditor::outlineColourId, kOutline);
    setColour(juce::TextEditor::focusedOutlineColourId, col::led);
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff2c2d30));
    setColour(juce::TextButton::textColourOffId, col::label);
    setColour(juce::ComboBox::backgroundColourId, kFieldBackground);
    setColour(juce::ComboBox::textColourId, col::led);

    // The framework's file dialog, where the desktop has no chooser of its own: the dialogs' colours.
    setColour(juce::ResizableWindow::backgroundColourId, kDialogBackground);
    setColour(juce::FileChooserDialogBox::titleTextColourId, col::label);
    setColour(juce::Label::textColourId, col::label);
    setColour(juce::ListBox::backgroundColourId, kFieldBackground);
    setColour(juce::ListBox::outlineColourId, kOutline);
    setColour(juce::DirectoryContentsDisplayComponent::textColourId, col::label);
    setColour(juce::DirectoryContentsDisplayComponent::highlightColourId, kHighlight);
    setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId, juce::Colours::white);
    setColour(juce::FileBrowserComponent::currentPathBoxBackgroundColourId, kFieldBackground);
    setColour(juce::FileBrowserComponent::currentPathBoxTextColourId, col::led);
    setColour(juce::FileBrowserComponent::currentPathBoxArrowColourId, col::label);
    setColour(juce::FileBrowserComponent::filenameBoxBackgroundColourId, kFieldBackground);
    setColour(juce::FileBrowserComponent::filenameBoxTextColourId, col::led);
    setColour(juce::ScrollBar::thumbColourId, kOutline);
}

// Reads this object's own table, not the window's, so a background colour set on a window itself
// has no effect here.
void TalmoLookAndFeel::fillResizableWindowBackground(juce::Graphics& g, int, int, const juce::BorderSize<int>&,
                                                     juce::ResizableWindow&)
{
    // The file dialog sets its own background from a colour looked up before it had a parent.
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
}

juce::Font TalmoLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // The font grows with the button up to a cap: a height of 20 gives 12, while 30 would give 18
    // and is held at 17.
    return Fonts::label(juce::jmin(kButtonFontOfHeight * static_cast<float>(buttonHeight), kLargestButtonFont));
}

juce::Font TalmoLookAndFeel::getAlertWindowTitleFont()
{
    return Fonts::title(kDialogTitleFont);
}

juce::Font TalmoLookAndFeel::getAlertWindowMessageFont()
{
    return Fonts::label(kBodyFont);
}

juce::Rectangle<int> TalmoLookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> position,
                                                        juce::Rectangle<int> parentArea)
{
    // Measured in the font that drawTooltip uses, with padding on both sides: a text 100 wide
    // gives a box of 116.
    const int w = juce::roundToInt(Fonts::label(kTipFont).getStringWidthFloat(tipText)) + 2 * kTipPadX;
    // Centred on the pointer, then moved rather than cut to stay inside the parent. With the
    // pointer at x = 10 and a width of 116, the left edge would be -48 and shifts to the parent's
    // left edge. Near the bottom the box moves up and may cover the pointer.
    return juce::Rectangle<int>(position.x - w / 2, position.y + kTipBelowPointer, w, kTipHeight)
        .constrainedWithin(parentArea);
}

void TalmoLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto body = juce::Rectangle<int>(width, height).toFloat();
    // Paints the corners that the rounded body leaves open, so no pixel of the bounds stays
    // unpainted.
    g.fillAll(juce::Colours::black);
    g.setColour(col::popupBg);
    g.fillRoundedRectangle(body, kTipCorner);
    g.setColour(col::led.withAlpha(kTipBorderAlpha));
    // The stroke is centred on its path, so half a pixel of inset keeps the whole one-pixel line
    // within the bounds.
    g.drawRoundedRectangle(body.reduced(0.5f), kTipCorner, 1.0f);
    g.setFont(Fonts::label(kTipFont));
    g.setColour(col::label);
    // The last argument turns off the ellipsis; the box was already sized to the text.
    g.drawText(text, body.reduced(static_cast<float>(kTipPadX), 0.0f), juce::Justification::centred, false);
}

juce::Font TalmoLookAndFeel::getPopupMenuFont()
{
    // The framework also sizes menu items from this font when the menu sets no fixed item height,
    // so a larger font makes taller and wider rows.
    return Fonts::label(kBodyFont);
}

} // namespace talmo::ui
