#include "ui/StrokeCoverage.h"

#include "stages/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace talmo::ui
{
namespace
{
constexpr int kLanes = 8; // floats in the widest vector the kernels are built for

/** Lowers each of n squared distances to the one of its pixel centre from the segment (0, 0) → ab; px is the
    first centre's offset from the segment's start along x, py along y. Branch-free, so that it vectorises. */
TALMO_KERNEL void lowerRow(float* row, int n, float px0, float py, juce::Point<float> ab, float inverse)
{
    const float pyAlong = py * ab.y;
    for (int i = 0; i < n; ++i)
    {
        const float px = px0 + static_cast<float>(i);
        const float t = std::max(0.0f, std::min(1.0f, (px * ab.x + pyAlong) * inverse));
        const float dx = px - t * ab.x, dy = py - t * ab.y;
        row[i] = std::min(row[i], dx * dx + dy * dy);
    }
}

struct Field
{
    juce::Rectangle<int> area;
    float reach;
    std::vector<float>& squared;
    std::vector<RowSpan>& near;

    // Lowers the squared distance of every pixel near the segment a → b.
    void segment(juce::Point<float> a, juce::Point<float> b)
    {
        const auto box = juce::Rectangle<float>(a, b).expanded(reach).getSmallestIntegerContainer().getIntersection(area);
        if (box.isEmpty())
            return;
        const auto ab = b - a;
        const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
        const float inverse = lengthSquared > 0 ? 1.0f / lengthSquared : 0.0f;
        // Rows of whole vectors: a pixel beyond the box is farther than the reach, so lowering it changes nothing.
        const int count = std::min((box.getWidth() + kLanes - 1) / kLanes * kLanes, area.getWidth());
        const int first = std::min(box.getX(), area.getRight() - count);
        const int boxFirst = box.getX() - area.getX(), boxEnd = box.getRight() - area.getX();
        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            auto& span = near[static_cast<size_t>(y - area.getY())];
            span = { std::min(span.first, boxFirst), std::max(span.end, boxEnd) };
            float* row = squared.data() + static_cast<size_t>((y - area.getY()) * area.getWidth() + first - area.getX());
            lowerRow(row, count, static_cast<float>(first) + 0.5f - a.x, static_cast<float>(y) + 0.5f - a.y, ab, inverse);
        }
    }
};

static_assert(!juce::ByteOrder::isBigEndian(), "coverage bytes are packed in pass order from the lowest");

/** strokeCoverage as a byte, with min and max in place of its branches (the same for every finite distance). */
inline std::uint32_t coverageByte(float d, float halfWidth)
{
    const float overlap = std::min(d + 0.5f, halfWidth) - std::max(d - 0.5f, -halfWidth);
    return static_cast<std::uint32_t>(static_cast<int>(std::max(0.0f, std::min(1.0f, overlap)) * 255.0f + 0.5f));
}

template <bool cutting>
void coverPixels(const float* __restrict squared, const std::uint8_t* __restrict cut, int n, const float* halfWidths,
                 std::uint8_t* __restrict out)
{
    const float h0 = halfWidths[0], h1 = halfWidths[1], h2 = halfWidths[2], h3 = halfWidths[3];
    for (int x = 0; x < n; ++x)
    {
        const float d = std::sqrt(squared[x]);
        std::uint32_t c[4] = { coverageByte(d, h0), coverageByte(d, h1), coverageByte(d, h2), coverageByte(d, h3) };
        if constexpr (cutting)
            for (auto& b : c)
                b = (b * cut[x] + 127) / 255;
        const std::uint32_t packed = c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24;
        std::memcpy(out + 4 * x, &packed, sizeof packed);
    }
}

TALMO_KERNEL void coverRow(const float* squared, const std::uint8_t* cut, int n, const float* halfWidths,
                           std::uint8_t* out)
{
    if (cut != nullptr)
        coverPixels<true>(squared, cut, n, halfWidths, out);
    else
        coverPixels<false>(squared, cut, n, halfWidths, out);
}
} // namespace

void squaredDistanceToPath(const juce::Path& path, float pixelScale, juce::Rectangle<int> area, float reach,
                           std::vector<float>& squared, std::vector<RowSpan>& near)
{
    squared.assign(static_cast<size_t>(area.getWidth() * area.getHeight()), reach * reach);
    near.assign(static_cast<size_t>(std::max(0, area.getHeight())), { area.getWidth(), 0 });
    Field field { area, reach, squared, near };

    // A lone point (a sub-path of one point) is drawn by its round caps alone.
    juce::PathFlatteningIterator it(path, juce::AffineTransform::scale(pixelScale), 0.25f);
    while (it.next())
        field.segment({ it.x1, it.y1 }, { it.x2, it.y2 });
}

std::vector<float> distanceToPath(const juce::Path& path, float pixelScale, juce::Rectangle<int> area, float reach)
{
    std::vector<float> distance;
    std::vector<RowSpan> near;
    squaredDistanceToPath(path, pixelScale, area, reach, distance, near);
    for (auto& d : distance)
        d = std::sqrt(d);
    return distance;
}

void strokeCoverageRow(const float* squaredDistances, const std::uint8_t* cut, int n,
                       const std::array<float, 4>& halfWidths, std::uint8_t* coverage)
{
    coverRow(squaredDistances, cut, n, halfWidths.data(), coverage);
}

} // namespace talmo::ui
