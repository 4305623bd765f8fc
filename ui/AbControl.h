#pragma once

// The A/B switch under the preset display: two small keys, the sound that plays lit in the LED blue.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace talmo::ui
{

class AbControl : public juce::Component
{
public:
    AbControl();

    /** Shows which sound plays; repaints only on a change. */
    void setActive(bool b);
    bool bActive() const { return showsB; }

    /** A click anywhere on the pair swaps the sounds. */
    std::function<void()> onClick;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool showsB = false;
    bool hoverOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AbControl)
};

} // namespace talmo::ui
