#pragma once

// A two-state image button: frame 1 of its strip when its state differs from `inverted`, else frame 0.

#include "ui/Strip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace talmo::ui
{

class StateButton : public juce::Button
{
public:
    /** The button and its strip share the name. */
    StateButton(const juce::String& name, bool invertedFrames);

    /** The frame shown for the current toggle state. */
    int frameShown() const { return getToggleState() != inverted ? 1 : 0; }

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** A right-click (a pop-up menu click) calls this instead of pressing the button. */
    std::function<void()> onContextMenu;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    Strip strip;
    const bool inverted;

private:
    bool menuClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StateButton)
};

} // namespace talmo::ui
