#pragma once

// The A/B switch under the preset display: two photographed keys, the one whose sound plays lit.

#include "ui/Strip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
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
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool showsB = false;
    std::array<Strip, 2> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AbControl)
};

} // namespace talmo::ui
