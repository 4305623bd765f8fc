#pragma once

// The four-pass glow of a screen trace: three widening halos under a bright core line, with optional
// fixed drawings beneath and above it. Everything is rasterised once per trace and display scale; a
// paint composites the layers for the current hit flash (only when the flash changed the halos'
// alphas) and blends the result in one go.

#include "ui/StrokeCoverage.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

    using Drawing = std::function<void(juce::Graphics&)>;

    /** A new trace; it is rasterised at the next paint. One with a non-finite point draws nothing. */
    void set(const juce::Path& trace, float width);
    /** A drawing beneath the glow and one above it, in component coordinates, each with the part of the
        component it can reach; drawn when the glow is rasterised. */
    void setUnder(Drawing drawing, juce::Rectangle<float> reach);
    void setOver(Drawing drawing, juce::Rectangle<float> reach);
    /** A fill beneath the glow, shaded by a gradient that changes only from top to bottom: the picture of
        filling it with that gradient, made row by row. */
    void setUnderShade(const juce::Path& fill, const juce::ColourGradient& topToBottom);
    /** No trace and no drawings. */
    void clear();
    bool isEmpty() const { return source.isEmpty(); }
    /** Counts the changes of trace and drawings: another count, another picture. */
    int revision() const { return changes; }

    /** Draws within (0, 0, size) of the current coordinates the same picture as the drawing beneath,
        the trace stroked in the four passes one over the other and the drawing above, all cut by the
        coverage of `cut` (physical pixels of the whole size) when it is valid. The cut is read only
        when the trace, size or scale changed. */
    void paint(juce::Graphics& g, float flash, juce::Point<int> size, const juce::Image& cut = {});

    /** The same picture blended straight into `onto`, an ARGB picture of g's pixels one for one from the
        component's origin (as a screen's own picture is), instead of through g. */
    void paint(juce::Graphics& g, float flash, juce::Point<int> size, const juce::Image& cut, juce::Image& onto);

private:
    struct Shade
    {
        juce::Path fill;
        juce::ColourGradient gradient;
    };

    struct Layer
    {
        Drawing draw;
        juce::Rectangle<float> reach;
        juce::Image image; // premultiplied, over `area`; null when there is no drawing
        std::optional<Shade> shade; // drawn instead of `draw`

        bool isDrawn() const { return draw || shade; }
    };

    void rasterise(float pixelScale, juce::Point<int> size, const juce::Image& cut);
    void renderLayer(Layer& layer, float pixelScale, const juce::Image& cut) const;
    void shadeLayer(Layer& layer, const juce::AffineTransform& toArea) const;
    void findLitTiles();
    void findRuns();
    void compositeLayers();
    void composite(const std::array<juce::uint8, kPasses>& alphas);
    bool prepare(juce::Graphics& g, float flash, juce::Point<int> size, const juce::Image& cut);
    void drawThrough(juce::Graphics& g);

    juce::Path source;
    float width = 1.0f;
    int changes = 0;
    Layer under, over;

    // Coverage of the four passes per physical pixel of `area`, four bytes a pixel in pass order.
    float rasterScale = 0; // 0 = not rasterised yet
    juce::Point<int> rasterSize;
    juce::Rectangle<int> area;
    std::vector<std::uint8_t> coverage;
    std::vector<float> squaredDistance; // working storage of the rasterisation
    std::vector<RowSpan> nearSpans;     // per row of `area`: where the passes can cover anything

    // The tiles of the area the glow reaches (a trace crosses its box; most of the box is empty), in the
    // component's coordinates.
    juce::RectangleList<int> litTiles;
    bool tilesFound = false;

    // Row spans of the area the glow reaches: only these change with the flash.
    struct Run
    {
        int y, x, length;
    };
    std::vector<Run> runs;

    // Everything composited for these alphas, premultiplied.
    juce::Image glow;
    std::array<juce::uint8, kPasses> glowAlphas {};
    bool glowCurrent = false;
};

} // namespace talmo::ui
