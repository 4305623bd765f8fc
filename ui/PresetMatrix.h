#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dot-matrix preset display: two lines of lit dots, category over number and name. */
namespace talmo::ui
{

class PresetMatrix : public juce::Component
{
public:
    static constexpr int kLine1Chars = 29;
    static constexpr int kLine2Chars = 33;
    static constexpr float kLine1Y = 8.6f;
    static constexpr float kLine2Y = 33.9f;

    PresetMatrix();

    /** Replaces the lines and repaints when either differs; true when it did. */
    bool setLines(const juce::String& first, const juce::String& second);

    void paint(juce::Graphics& g) override;

    juce::String line1, line2;

private:
    juce::Path dots1, dots2; // built when the lines change
};

} // namespace talmo::ui
