#pragma once

// Colours and fonts of the few framework-drawn elements: menus, the save dialog, text fields, buttons,
// tooltips and the framework's file dialog.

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
    void fillResizableWindowBackground(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                       juce::ResizableWindow& window) override;
    /** A tooltip below the pointer (the value pop-up sits above a control), kept inside the panel. */
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> position,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
};

} // namespace talmo::ui
