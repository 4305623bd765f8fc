#pragma once

// The two embedded faces of the editor: Roboto Condensed Medium for labels, Bold for titles.

#include <juce_graphics/juce_graphics.h>

namespace talmo::ui
{

class Fonts
{
public:
    /** The program's one instance, created on first use (thread-safe). */
    static Fonts& get();

    /** Medium face at this height. */
    static juce::Font label(float height);
    /** Bold face at this height. */
    static juce::Font title(float height);

    const juce::Typeface::Ptr medium;
    const juce::Typeface::Ptr bold;

private:
    Fonts();
};

} // namespace talmo::ui
