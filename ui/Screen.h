#pragma once

// Base of the glass screens: the rounded screen outline, the barrel bend of curved glass, the reduction
// of a sample buffer to a trace and the glow it is drawn with.

#include "ui/GlowTrace.h"
#include "ui/ScreenPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace talmo::ui
{

class Screen : public juce::Component
{
public:
    explicit Screen(float curvatureAmount);

    /** The screen outline: a superellipse of exponent 6 filling the component. */
    juce::Path face() const;

    /** Screen coordinates (u, v), each −1 … +1 from the top-left, to component pixels, bent outwards. */
    juce::Point<float> bend(float u, float v) const;

    /** The trace of a buffer: columns of maxima (singleTrace) or of maxima and minima, scaled to the
        buffer's own peak, inside the band yTop … yTop + ySpan (fractions of the height). */
    juce::Path wavePath(const std::vector<float>& samples, float yTop, float ySpan, float density,
                        bool singleTrace) const;

    /** The same, into an existing path (keeps its storage). */
    void wavePathInto(juce::Path& out, const std::vector<float>& samples, float yTop, float ySpan, float density,
                      bool singleTrace) const;

    /** The path stroked in the four glow passes, brightened by flash. */
    void glowStroke(juce::Graphics& g, const juce::Path& path, float width) const;

    /** The panel's picture behind the screen and the glass plate over it: the screen then paints both
        around its drawing and is opaque. */
    void setSurroundings(ScreenPicture::Backdrop behind, Strip glass);

    void paint(juce::Graphics& g) override;
    void resized() final;

    float flash = 0;        // hit flash, brightens the glow
    const float curvature;  // barrel-distortion amount

protected:
    /** The outline made at the last resize, for clipping. */
    const juce::Path& facePath() const { return cachedFace; }

    /** The outline's coverage of each physical pixel at the scale g draws with; made once per size and
        scale, so that cached pictures are cut to the screen when they are made, not at every paint. */
    const juce::Image& faceMask(juce::Graphics& g) const;

    /** A glow painted by the screen's drawing, straight into the screen's picture while one is made. */
    void paintGlow(juce::Graphics& g, GlowTrace& glow, const juce::Image& cut);

    /** Called after a resize, to rebuild what depends on the size. */
    virtual void sizeChanged() {}

    /** Brings the drawing up to date; returns the values it follows besides size and scale. */
    virtual ScreenPicture::Key prepareDrawing() { return {}; }
    /** The screen's own drawing, between what lies behind it and its glass. */
    virtual void paintDrawing(juce::Graphics&) {}

private:
    ScreenPicture surroundings;
    juce::Image* pictureBeingMade = nullptr;
    juce::Path cachedFace;
    mutable juce::Image mask;
    mutable float maskScale = 0;
};

} // namespace talmo::ui
