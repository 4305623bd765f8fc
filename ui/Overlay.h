#pragma once

// A glass plate: its picture laid over a screen, letting clicks through.

#include "ui/Strip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::ui
{

class Overlay : public juce::Component
{
public:
    explicit Overlay(const juce::String& stripName);

    void paint(juce::Graphics& g) override;

    Strip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Overlay)
};

} // namespace talmo::ui
