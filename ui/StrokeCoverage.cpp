#include "ui/StrokeCoverage.h"

#include <algorithm>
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
        const int first = box.getX(), count = box.getWidth();
        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            float* row = squared.data() + static_cast<size_t>((y - area.getY()) * area.getWidth() + first - area.getX());
            const float py = static_cast<float>(y) + 0.5f - a.y;
            const float pyAlong = py * ab.y;
            // Branch-free min and max, so that the row vectorises.
            for (int i = 0; i < count; ++i)
            {
                const float px = static_cast<float>(first + i) + 0.5f - a.x;
                const float t = std::max(0.0f, std::min(1.0f, (px * ab.x + pyAlong) * inverse));
                const float dx = px - t * ab.x, dy = py - t * ab.y;
                row[i] = std::min(row[i], dx * dx + dy * dy);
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
