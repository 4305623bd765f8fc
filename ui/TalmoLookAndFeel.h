#pragma once

// Colours and fonts of the few framework-drawn elements: menus, the save dialog, text fields, buttons.

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::ui
{

class TalmoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TalmoLookAndFeel();

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getPopupMenuFont() override;
};

} // namespace talmo::ui
