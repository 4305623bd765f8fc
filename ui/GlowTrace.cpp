#include "ui/GlowTrace.h"

#include "ui/Colours.h"
#include "ui/StrokeCoverage.h"

#include <algorithm>
#include <cmath>

namespace talmo::ui
{
namespace
{
constexpr float kFlashBoost = 0.6f;
constexpr int kTile = 32; // physical pixels
} // namespace

juce::Colour GlowTrace::passColour(int pass, float flash)
{
    const auto& p = passes[static_cast<size_t>(pass)];
    if (p.core)
        return col::traceCore;
    const float k = 1.0f + kFlashBoost * flash;
    return col::traceHalo.withAlpha(juce::jmin(p.alpha * k, 1.0f));
}

void GlowTrace::set(const juce::Path& trace, float traceWidth)
{
    source = trace;
    width = traceWidth;
    rasterScale = 0;
}

void GlowTrace::clear()
{
    source.clear();
    rasterScale = 0;
    coverage.clear();
    tiles.clear();
    litTiles.clear();
    glow = {};
}

void GlowTrace::rasterise(float pixelScale, juce::Point<int> size, const juce::Image& cut)
{
    rasterScale = pixelScale;
    rasterSize = size;
    glow = {};
    tiles.clear();
    litTiles.clear();

    // Every pass is a round stroke of the same path: one distance field gives the coverage of all four.
    float widest = 0;
    std::array<float, kPasses> halfWidths {};
    for (size_t i = 0; i < halfWidths.size(); ++i)
    {
        halfWidths[i] = 0.5f * passes[i].thickness * width * pixelScale;
        widest = std::max(widest, halfWidths[i]);
    }
    const float reach = widest + 1.0f;
    const juce::Rectangle<int> device(0, 0, static_cast<int>(std::ceil(static_cast<float>(size.x) * pixelScale)),
                                      static_cast<int>(std::ceil(static_cast<float>(size.y) * pixelScale)));
    area = source.getBoundsTransformed(juce::AffineTransform::scale(pixelScale))
               .expanded(reach)
               .getSmallestIntegerContainer()
               .getIntersection(device);
    coverage.assign(static_cast<size_t>(area.getWidth() * area.getHeight() * kPasses), 0);
    if (area.isEmpty())
        return;

    const auto distance = distanceToPath(source, pixelScale, area, reach);
    const float untouched = widest + 0.5f; // no pass reaches a pixel centred this far away
    for (size_t p = 0; p < distance.size(); ++p)
        if (const float d = distance[p]; d < untouched)
            for (size_t i = 0; i < halfWidths.size(); ++i)
                coverage[p * kPasses + i] = static_cast<std::uint8_t>(strokeCoverage(d, halfWidths[i]) * 255.0f + 0.5f);

    if (cut.isValid() && cut.getBounds().contains(area))
    {
        const juce::Image::BitmapData bits(cut, juce::Image::BitmapData::readOnly);
        auto* c = coverage.data();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x, c += kPasses)
            {
                const unsigned inside = *bits.getPixelPointer(x, y);
                for (int i = 0; i < kPasses; ++i)
                    c[i] = static_cast<std::uint8_t>((c[i] * inside + 127) / 255);
            }
    }
    findLitTiles();
}

void GlowTrace::findLitTiles()
{
    // Only tiles the widest pass reaches are composited and drawn.
    tiles.clear();
    litTiles.clear();
    const auto w = area.getWidth();
    for (int ty = 0; ty < area.getHeight(); ty += kTile)
        for (int tx = 0; tx < w; tx += kTile)
        {
            const auto tile = juce::Rectangle<int>(tx, ty, kTile, kTile).getIntersection({ 0, 0, w, area.getHeight() });
            bool any = false;
            for (int y = tile.getY(); y < tile.getBottom() && !any; ++y)
                for (int x = tile.getX(); x < tile.getRight() && !any; ++x)
                    any = coverage[static_cast<size_t>(y * w + x) * kPasses] != 0;
            if (!any)
                continue;
            tiles.push_back(tile);
            litTiles.addWithoutMerging((tile + area.getPosition())
                                           .toFloat()
                                           .transformedBy(juce::AffineTransform::scale(1.0f / rasterScale))
                                           .getSmallestIntegerContainer());
        }
    litTiles.consolidate();
}

void GlowTrace::composite(const std::array<juce::uint8, kPasses>& alphas)
{
    if (!glow.isValid())
        glow = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true); // unlit tiles stay clear
    glowAlphas = alphas;

    // Stroke over stroke, bottom to top. The three halos share one colour, so together they are that
    // colour at 1 − Π(1 − aᵢcᵢ); the opaque core then covers them by its own coverage.
    constexpr float kByte = 1.0f / 255.0f;
    std::array<std::array<float, 256>, 3> clearOf {}; // 1 − aᵢcᵢ for every coverage byte cᵢ
    for (size_t i = 0; i < clearOf.size(); ++i)
        for (size_t c = 0; c < 256; ++c)
            clearOf[i][c] = 1.0f - static_cast<float>(alphas[i]) * kByte * static_cast<float>(c) * kByte;

    const auto halo = col::traceHalo;
    const auto core = col::traceCore;
    const float haloRgb[3] = { halo.getFloatRed(), halo.getFloatGreen(), halo.getFloatBlue() };
    const float coreRgb[3] = { core.getFloatRed(), core.getFloatGreen(), core.getFloatBlue() };
    const auto byte = [](float v) { return static_cast<juce::uint8>(v * 255.0f + 0.5f); };

    const juce::Image::BitmapData bits(glow, juce::Image::BitmapData::readWrite);
    for (const auto& tile : tiles)
        for (int y = tile.getY(); y < tile.getBottom(); ++y)
        {
            auto* out = reinterpret_cast<juce::PixelARGB*>(bits.getPixelPointer(tile.getX(), y));
            const auto* c = coverage.data() + static_cast<size_t>(y * area.getWidth() + tile.getX()) * kPasses;
            for (int x = 0; x < tile.getWidth(); ++x, c += kPasses)
            {
                const float haloAlpha = 1.0f - clearOf[0][c[0]] * clearOf[1][c[1]] * clearOf[2][c[2]];
                const float coreAlpha = static_cast<float>(c[3]) * kByte;
                const float under = haloAlpha * (1.0f - coreAlpha);
                out[x].setARGB(byte(coreAlpha + under), byte(coreRgb[0] * coreAlpha + haloRgb[0] * under),
                               byte(coreRgb[1] * coreAlpha + haloRgb[1] * under),
                               byte(coreRgb[2] * coreAlpha + haloRgb[2] * under));
            }
        }
}

void GlowTrace::paint(juce::Graphics& g, float flash, juce::Point<int> size, const juce::Image& cut)
{
    if (source.isEmpty())
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != rasterScale || size != rasterSize)
        rasterise(scale, size, cut);
    if (area.isEmpty())
        return;

    std::array<juce::uint8, kPasses> alphas {};
    for (int i = 0; i < kPasses; ++i)
        alphas[static_cast<size_t>(i)] = passColour(i, flash).getAlpha();
    if (!glow.isValid() || alphas != glowAlphas)
        composite(alphas);

    // One picture pixel per physical pixel: at whole-pixel positions the picture is blended, not resampled.
    const juce::Graphics::ScopedSaveState state(g);
    if (g.reduceClipRegion(litTiles))
        g.drawImageTransformed(glow, juce::AffineTransform::translation(static_cast<float>(area.getX()),
                                                                        static_cast<float>(area.getY()))
                                         .scaled(1.0f / scale));
}

} // namespace talmo::ui
