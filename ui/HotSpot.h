#pragma once

// An invisible click area on the artwork: lit in the LED blue on hover, darkened while pressed.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace talmo::ui
{

class HotSpot : public juce::Component
{
public:
    HotSpot();

    /** Called on a release inside the spot. */
    std::function<void()> onClick;
    /** When set, called instead of onClick for a release of the menu button (the right button). */
    std::function<void()> onMenu;
    /** +1 for the wheel turned down, -1 for up. */
    std::function<void(int step)> onWheel;
    bool hoverOn = false;
    bool pressed = false;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HotSpot)
};

} // namespace talmo::ui
