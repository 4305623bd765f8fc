#pragma once

// How much of each pixel a stroke with round joints and round caps covers, found from the distance of
// the pixel's centre to the path: one distance field serves strokes of every width at once.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace talmo::ui
{

/** The distance, in physical pixels, from the centre of each pixel of `area` (row by row) to the path
    scaled by pixelScale; pixels farther than `reach` get `reach`. Curves are flattened. */
std::vector<float> distanceToPath(const juce::Path& path, float pixelScale, juce::Rectangle<int> area, float reach);

/** The columns [first, end) of one row of an area, counted from the area's left edge; empty when first >= end. */
struct RowSpan
{
    int first, end;
};

/** The squared distances of distanceToPath, into `squared` (its storage kept between calls), and for each row
    of the area the span outside which every pixel is at the reach: only there does a stroke cover anything. */
void squaredDistanceToPath(const juce::Path& path, float pixelScale, juce::Rectangle<int> area, float reach,
                           std::vector<float>& squared, std::vector<RowSpan>& near);

/** The coverage of n pixels at these squared distances by four strokes of these half-widths, four bytes a pixel
    in the order of the half-widths, each scaled by the pixel's byte of `cut` (255 keeps it) when cut is not null. */
void strokeCoverageRow(const float* squaredDistances, const std::uint8_t* cut, int n,
                       const std::array<float, 4>& halfWidths, std::uint8_t* coverage);

/** The share of a pixel whose centre lies `distance` from the middle of a stroke of this half-width:
    the overlap of the pixel's extent with the stroke's, measured across the stroke. */
inline float strokeCoverage(float distance, float halfWidth)
{
    const float overlap = juce::jmin(distance + 0.5f, halfWidth) - juce::jmax(distance - 0.5f, -halfWidth);
    return juce::jlimit(0.0f, 1.0f, overlap);
}

} // namespace talmo::ui
