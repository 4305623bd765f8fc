#include "ui/StrokeCoverage.h"

#include <cmath>

namespace talmo::ui
{
namespace
{
struct Field
{
    juce::Rectangle<int> area;
    float reach;
    std::vector<float>& squared;

    // Lowers the squared distance of every pixel near the segment a → b.
    void segment(juce::Point<float> a, juce::Point<float> b)
    {
        const auto box = juce::Rectangle<float>(a, b).expanded(reach).getSmallestIntegerContainer().getIntersection(area);
        if (box.isEmpty())
            return;
        const auto ab = b - a;
        const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
        const float inverse = lengthSquared > 0 ? 1.0f / lengthSquared : 0.0f;
        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            float* row = squared.data() + static_cast<size_t>((y - area.getY()) * area.getWidth());
            const float py = static_cast<float>(y) + 0.5f - a.y;
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const float px = static_cast<float>(x) + 0.5f - a.x;
                const float t = juce::jlimit(0.0f, 1.0f, (px * ab.x + py * ab.y) * inverse);
                const float dx = px - t * ab.x, dy = py - t * ab.y;
                float& nearest = row[x - area.getX()];
                nearest = std::min(nearest, dx * dx + dy * dy);
            }
        }
    }
};
} // namespace

std::vector<float> distanceToPath(const juce::Path& path, float pixelScale, juce::Rectangle<int> area, float reach)
{
    std::vector<float> squared(static_cast<size_t>(area.getWidth() * area.getHeight()), reach * reach);
    Field field { area, reach, squared };

    // A lone point (a sub-path of one point) is drawn by its round caps alone.
    juce::PathFlatteningIterator it(path, juce::AffineTransform::scale(pixelScale), 0.25f);
    while (it.next())
        field.segment({ it.x1, it.y1 }, { it.x2, it.y2 });

    for (auto& d : squared)
        d = std::sqrt(d);
    return squared;
}

} // namespace talmo::ui
