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
const juce::Colour kDialogBackground { 0xff1b1c1e };
const juce::Colour kFieldBackground { 0xff070b12 };
const juce::Colour kOutline { 0xff3a3c40 };
const juce::Colour kHighlight { 0xff1d3d66 };
} // namespace

TalmoLookAndFeel::TalmoLookAndFeel()
{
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

void TalmoLookAndFeel::fillResizableWindowBackground(juce::Graphics& g, int, int, const juce::BorderSize<int>&,
                                                     juce::ResizableWindow&)
{
    // The file dialog sets its own background from a colour looked up before it had a parent.
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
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
