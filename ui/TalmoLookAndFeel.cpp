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
} // namespace

TalmoLookAndFeel::TalmoLookAndFeel()
{
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff15171a));
    setColour(juce::PopupMenu::textColourId, col::label);
    setColour(juce::PopupMenu::headerTextColourId, col::led);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff1d3d66));
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour(juce::AlertWindow::backgroundColourId, juce::Colour(0xff1b1c1e));
    setColour(juce::AlertWindow::textColourId, col::label);
    setColour(juce::AlertWindow::outlineColourId, juce::Colour(0xff3a3c40));
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff070b12));
    setColour(juce::TextEditor::textColourId, col::led);
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff3a3c40));
    setColour(juce::TextEditor::focusedOutlineColourId, col::led);
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff2c2d30));
    setColour(juce::TextButton::textColourOffId, col::label);
    setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff070b12));
    setColour(juce::ComboBox::textColourId, col::led);
}

juce::Font TalmoLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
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

juce::Font TalmoLookAndFeel::getPopupMenuFont()
{
    return Fonts::label(kBodyFont);
}

} // namespace talmo::ui
