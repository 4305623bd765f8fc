#pragma once

// The four-pass glow of a screen trace: three widening halos under a bright core line. The strokes are
// made once per trace (and per display scale) and only filled when painted.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace talmo::ui
{

class GlowTrace
{
public:
    static constexpr int kPasses = 4;

    struct Pass
    {
        float alpha;     // before the flash boost; the core is always opaque
        float thickness; // in trace widths
        bool core;
    };

    static constexpr std::array<Pass, kPasses> passes { { { 0.05f, 12.0f, false },
                                                          { 0.12f, 5.0f, false },
                                                          { 0.38f, 2.2f, false },
                                                          { 1.0f, 1.0f, true } } };

    /** The colour of one pass at a flash level: halos brighten by 1 + 0.6 × flash. */
    static juce::Colour passColour(int pass, float flash);

    /** A new trace; the strokes are made at the next paint. */
    void set(const juce::Path& trace, float width);
    void clear();
    bool isEmpty() const { return source.isEmpty(); }

    void paint(juce::Graphics& g, float flash);

private:
    void stroke(float pixelScale);

    juce::Path source;
    float width = 1.0f;
    float strokedAtScale = 0; // 0 = not stroked yet
    std::array<juce::Path, kPasses> strokes;
};

} // namespace talmo::ui
