/*
 * Turns a path into a cached glow picture: four round strokes of different widths, with an
 * optional drawing beneath and another above. The setters store their input and mark the raster as
 * stale; the next paint goes through prepare, which rebuilds coverage, layers and runs. When only
 * the flash changes, the runs alone are blended again. The finished picture is either blended
 * straight into an ARGB image or drawn through the graphics context, clipped to the tiles that
 * hold something.
 */
#include "ui/GlowTrace.h"

#include "ui/Colours.h"
#include "ui/GlowBlend.h"
#include "ui/PixelRows.h"
#include "ui/StrokeCoverage.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace talmo::ui
{
namespace
{
constexpr float kFlashBoost = 0.6f;
constexpr int kTile = 32; // physical pixels
static_assert(GlowTrace::kPasses == 4, "the coverage of a pixel is four bytes");
} // namespace

// The flash strengthens the halos but not the core. At flash 1 a halo alpha of 0.3 becomes 0.3 *
// 1.6 = 0.48, and the result stops at 1.
juce::Colour GlowTrace::passColour(int pass, float flash)
{
    const auto& p = passes[static_cast<size_t>(pass)];
    if (p.core)
        return col::traceCore;
    const float k = 1.0f + kFlashBoost * flash;
    return col::traceHalo.withAlpha(juce::jmin(p.alpha * k, 1.0f));
}

namespace
{
bool allFinite(const juce::Path& path)
{
    for (juce::Path::Iterator it(path); it.next();)
        for (const float v : { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
            if (!std::isfinite(v))
                return false;
    return true;
}
} // namespace

// The zero in rasterScale matches no real scale, so the next prepare rasterises again. If the
// source ends up cleared, prepare returns false and the drawings beneath and above are not shown
// either.
void GlowTrace::set(const juce::Path& trace, float traceWidth)
{
    ++changes;
    // A trace through a non-finite point (from a non-finite sample or level) has no extent to draw in.
    if (allFinite(trace))
        source = trace;
    else
        source.clear();
    width = traceWidth;
    rasterScale = 0;
}

// The drawing is stored here and called later, while rasterising, so whatever it captures must
// still be alive then. The reach is in unscaled coordinates and must enclose the drawing, because
// pixels outside the resulting area are lost.
void GlowTrace::setUnder(Drawing drawing, juce::Rectangle<float> reach)
{
    ++changes;
    under = { std::move(drawing), reach, {}, std::nullopt };
    rasterScale = 0;
}

// Shares its slot with setUnder, so the later call of the two wins. Storing the fill and gradient
// instead of a drawing sends renderLayer down the shadeLayer route.
void GlowTrace::setUnderShade(const juce::Path& fill, const juce::ColourGradient& topToBottom)
{
    ++changes;
    under = { {}, fill.getBounds(), {}, Shade { fill, topToBottom } };
    rasterScale = 0;
}

void GlowTrace::setOver(Drawing drawing, juce::Rectangle<float> reach)
{
    ++changes;
    over = { std::move(drawing), reach, {}, std::nullopt };
    rasterScale = 0;
}

void GlowTrace::clear()
{
    ++changes;
    source.clear();
    under = {};
    over = {};
    rasterScale = 0;
    litTiles.clear();
    runs.clear();
    glow = {};
    glowCurrent = false;
}

// Rebuilds everything that depends on the path, scale, size and mask. The mask is read only here
// and prepare does not compare it, so a different mask at the same scale and size has no effect
// until a setter marks the raster stale.
void GlowTrace::rasterise(float pixelScale, juce::Point<int> size, const juce::Image& cut)
{
    rasterScale = pixelScale;
    rasterSize = size;
    glow = {};
    glowCurrent = false;
    litTiles.clear();
    tilesFound = false; // found by the first paint through the framework, the only one that needs them
    runs.clear();

    // Every pass is a round stroke of the same path: one distance field gives the coverage of all four.
    float widest = 0;
    std::array<float, kPasses> halfWidths {};
    for (size_t i = 0; i < halfWidths.size(); ++i)
    {
        // Half the stroke's width in physical pixels: a thickness of 4 on a trace 1.1 wide at
        // scale 2 gives 0.5 * 4 * 1.1 * 2 = 4.4.
        halfWidths[i] = 0.5f * passes[i].thickness * width * pixelScale;
        widest = std::max(widest, halfWidths[i]);
    }
    // One pixel beyond the widest stroke leaves room for partly covered edge pixels.
    const float reach = widest + 1.0f;
    const juce::Rectangle<int> device(0, 0, static_cast<int>(std::ceil(static_cast<float>(size.x) * pixelScale)),
                                      static_cast<int>(std::ceil(static_cast<float>(size.y) * pixelScale)));
    const auto toDevice = juce::AffineTransform::scale(pixelScale);
    // The area is the smallest whole-pixel rectangle around the strokes and both drawings, limited
    // to the device. Coverage, runs and layer pictures count from its corner: with the area at x =
    // 10, their column 0 is device column 10.
    auto bounds = source.getBoundsTransformed(toDevice).expanded(reach);
    for (const auto* layer : { &under, &over })
        if (layer->isDrawn())
            bounds = bounds.getUnion(layer->reach.transformedBy(toDevice));
    area = bounds.getSmallestIntegerContainer().getIntersection(device);
    coverage.resize(static_cast<size_t>(area.getWidth() * area.getHeight() * kPasses));
    // rasterScale is already set, so later paints at this scale and size stop at the same test in
    // prepare without rasterising again.
    if (area.isEmpty())
        return;

    squaredDistanceToPath(source, pixelScale, area, reach, squaredDistance, nearSpans);
    // A mask that does not hold the whole area is ignored, since its rows could not be read across
    // the full width. The glow is then left uncut.
    const bool cutting = cut.isValid() && cut.getBounds().contains(area);
    std::optional<juce::Image::BitmapData> cutBits;
    if (cutting)
        cutBits.emplace(cut, juce::Image::BitmapData::readOnly);
    jassert(!cutting || cutBits->pixelStride == 1);
    // Beyond a row's near span no pass covers anything: its coverage is never read (runs lie inside the spans).
    const auto w = static_cast<size_t>(area.getWidth());
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto span = nearSpans[static_cast<size_t>(y)];
        if (span.first >= span.end)
            continue;
        // The mask is addressed in device pixels, the coverage relative to the area, hence the
        // added corner here and not below.
        const auto* inside = cutting ? cutBits->getPixelPointer(area.getX() + span.first, area.getY() + y) : nullptr;
        const auto start = static_cast<size_t>(y) * w + static_cast<size_t>(span.first);
        strokeCoverageRow(squaredDistance.data() + start, inside, span.end - span.first, halfWidths,
                          coverage.data() + start * kPasses);
    }
    // The order matters: findRuns needs the finished coverage, and compositeLayers needs both
    // layer pictures.
    renderLayer(under, pixelScale, cut);
    renderLayer(over, pixelScale, cut);
    findRuns();
    compositeLayers();
}

// Renders one layer into a picture the size of the area, then cuts it by the mask. A layer with
// nothing to draw keeps an invalid image, which the later steps take as absent.
void GlowTrace::renderLayer(Layer& layer, float pixelScale, const juce::Image& cut) const
{
    layer.image = {};
    if (!layer.isDrawn())
        return;
    // A shade writes every pixel of its picture.
    layer.image = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), !layer.shade);
    // Scales first, then shifts to the area's corner: at scale 2 with the area at x = 10, an x of
    // 20 becomes 40 and then 30.
    const auto toArea = juce::AffineTransform::scale(pixelScale)
                            .translated(static_cast<float>(-area.getX()), static_cast<float>(-area.getY()));
    if (layer.shade)
        shadeLayer(layer, toArea);
    else
    {
        juce::Graphics lg(layer.image);
        lg.addTransform(toArea);
        layer.draw(lg);
    }
    // The same condition as for the coverage, so strokes and layers are either all cut or all left
    // whole. The drawing's context has gone out of scope by now, before the pixels are accessed
    // directly.
    if (!cut.isValid() || !cut.getBounds().contains(area))
        return;
    const juce::Image::BitmapData mask(cut, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixels(layer.image, juce::Image::BitmapData::readWrite);
    jassert(mask.pixelStride == 1 && pixels.pixelStride == 4);
    for (int y = 0; y < area.getHeight(); ++y)
        cutPixels(mask.getPixelPointer(area.getX(), area.getY() + y), area.getWidth(),
                  reinterpret_cast<std::uint32_t*>(pixels.getLinePointer(y)));
}

void GlowTrace::shadeLayer(Layer& layer, const juce::AffineTransform& toArea) const
{
    // The fill's coverage of each pixel, and the gradient's colour of each row as the framework picks it: from a
    // column it fills whole. A pixel of the fill is then that colour at that coverage.
    const int h = area.getHeight();
    // White on a cleared single-channel image leaves just the antialiased coverage of the fill.
    juce::Image levels(juce::Image::SingleChannel, area.getWidth(), h, true);
    {
        juce::Graphics lg(levels);
        lg.addTransform(toArea);
        lg.setColour(juce::Colours::white);
        lg.fillPath(layer.shade->fill);
    }
    // One column stands for all of them, which holds only for a gradient that does not vary along
    // x.
    juce::Image column(juce::Image::ARGB, 1, h, true);
    {
        juce::Graphics cg(column);
        cg.addTransform(toArea);
        cg.setGradientFill(layer.shade->gradient);
        // The rectangle is mapped back because the context applies toArea again. Its margin of a
        // pixel keeps the edge rows fully covered, so their colours are not mixed with
        // transparency.
        cg.fillRect(column.getBounds().toFloat().expanded(1.0f).transformedBy(toArea.inverted()));
    }
    const juce::Image::BitmapData coverageBits(levels, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData colours(column, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixels(layer.image, juce::Image::BitmapData::writeOnly);
    jassert(coverageBits.pixelStride == 1);
    for (int y = 0; y < h; ++y)
        shadeRow(*reinterpret_cast<const std::uint32_t*>(colours.getLinePointer(y)), coverageBits.getLinePointer(y),
                 area.getWidth(), reinterpret_cast<std::uint32_t*>(pixels.getLinePointer(y)));
}

void GlowTrace::findLitTiles()
{
    // Only tiles that the widest pass or a drawing reaches are composited and drawn: those a run crosses,
    // and those where a drawing has a pixel that is not transparent.
    litTiles.clear();
    const int w = area.getWidth(), h = area.getHeight();
    // Rounds up so that a partial tile counts: a width of 70 gives 3 tiles, and tileAt trims the
    // last to 6 pixels.
    const int across = (w + kTile - 1) / kTile, down = (h + kTile - 1) / kTile;
    const auto tileAt = [&](int tx, int ty) {
        return juce::Rectangle<int>(tx * kTile, ty * kTile, kTile, kTile).getIntersection({ 0, 0, w, h });
    };
    std::vector<std::uint8_t> lit(static_cast<size_t>(across * down), 0);
    // The last pixel of a run is x + length - 1. A run from 30 of length 5 ends at 34 and so
    // lights tiles 0 and 1.
    for (const auto& run : runs)
        for (int tx = run.x / kTile; tx <= (run.x + run.length - 1) / kTile; ++tx)
            lit[static_cast<size_t>(run.y / kTile * across + tx)] = 1;
    // The scan of a tile stops at its first visible pixel, and tiles already lit by a run are not
    // scanned.
    for (const auto* layer : { &under, &over })
    {
        if (!layer->image.isValid())
            continue;
        const juce::Image::BitmapData bits(layer->image, juce::Image::BitmapData::readOnly);
        for (int ty = 0; ty < down; ++ty)
            for (int tx = 0; tx < across; ++tx)
            {
                auto& tileLit = lit[static_cast<size_t>(ty * across + tx)];
                const auto tile = tileAt(tx, ty);
                for (int y = tile.getY(); y < tile.getBottom() && !tileLit; ++y)
                {
                    const auto* p = reinterpret_cast<const juce::PixelARGB*>(bits.getPixelPointer(tile.getX(), y));
                    for (int x = 0; x < tile.getWidth() && !tileLit; ++x)
                        tileLit = p[x].getAlpha() != 0 ? 1 : 0;
                }
            }
    }
    // The tiles go back to unscaled coordinates for clipping, rounded outwards so that no lit
    // pixel is cut off: at scale 1.5 a tile from 0 to 32 becomes 0 to 22.
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx)
            if (lit[static_cast<size_t>(ty * across + tx)])
                litTiles.addWithoutMerging((tileAt(tx, ty) + area.getPosition())
                                               .toFloat()
                                               .transformedBy(juce::AffineTransform::scale(1.0f / rasterScale))
                                               .getSmallestIntegerContainer());
    litTiles.consolidate();
}

// Collects the unbroken stretches of each row that the glow touches, relative to the area.
// Widest-pass bytes of 0, 0, 5, 9, 0 give one run at 2 of length 2. The alphas play no part, so
// the runs stay valid while the flash changes.
void GlowTrace::findRuns()
{
    runs.clear();
    const auto w = area.getWidth();
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* c = coverage.data() + static_cast<size_t>(y * w) * kPasses;
        const auto [first, end] = nearSpans[static_cast<size_t>(y)];
        for (int x = first; x < end;)
        {
            if (c[static_cast<size_t>(x) * kPasses] == 0) // the widest pass covers every other one
            {
                ++x;
                continue;
            }
            const int start = x;
            while (x < end && c[static_cast<size_t>(x) * kPasses] != 0)
                ++x;
            runs.push_back({ y, start, x - start });
        }
    }
}

// The base is a real copy because juce::Image assignment shares pixels, and composite reads the
// layer beneath while it writes to glow.
void GlowTrace::compositeLayers()
{
    // Where the glow does not reach, the picture is the drawing above over the one beneath, whatever the
    // flash: made once here.
    glow = under.image.isValid() ? under.image.createCopy()
                                 : juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    if (over.image.isValid())
    {
        const juce::Image::BitmapData above(over.image, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData bits(glow, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < area.getHeight(); ++y)
            blendRow(reinterpret_cast<const std::uint32_t*>(above.getLinePointer(y)), area.getWidth(),
                     reinterpret_cast<std::uint32_t*>(bits.getLinePointer(y)));
    }
    // The strokes are not in the picture yet, so prepare has to call composite before it is shown.
    glowCurrent = false;
}

// Rewrites only the pixels inside the runs. Each is computed afresh from coverage and layers, not
// from what glow held before, so repeated calls do not build up.
void GlowTrace::composite(const std::array<juce::uint8, kPasses>& alphas)
{
    glowAlphas = alphas;
    glowCurrent = true;

    // Stroke over stroke, bottom to top. The three halos share one colour, so together they are that
    // colour at 1 − Π(1 − aᵢcᵢ); the opaque core then covers them by its own coverage.
    const auto halo = col::traceHalo;
    const auto core = col::traceCore;
    GlowBlend blend {};
    // Only the three halo alphas are passed on, a byte of 51 as 0.2. The core's alpha is left out
    // because the blend treats the core as opaque.
    for (size_t i = 0; i < blend.haloAlpha.size(); ++i)
        blend.haloAlpha[i] = static_cast<float>(alphas[i]) * (1.0f / 255.0f);
    blend.halo = { halo.getFloatRed(), halo.getFloatGreen(), halo.getFloatBlue() };
    blend.core = { core.getFloatRed(), core.getFloatGreen(), core.getFloatBlue() };

    std::optional<juce::Image::BitmapData> underBits, overBits;
    if (under.image.isValid())
        underBits.emplace(under.image, juce::Image::BitmapData::readOnly);
    if (over.image.isValid())
        overBits.emplace(over.image, juce::Image::BitmapData::readOnly);
    // A null pointer tells blendGlowRun that the layer is absent.
    const auto row = [](const std::optional<juce::Image::BitmapData>& bits, const Run& run) {
        return bits ? reinterpret_cast<const std::uint32_t*>(bits->getPixelPointer(run.x, run.y)) : nullptr;
    };

    const juce::Image::BitmapData bits(glow, juce::Image::BitmapData::readWrite);
    for (const auto& run : runs)
        blendGlowRun(blend, coverage.data() + static_cast<size_t>(run.y * area.getWidth() + run.x) * kPasses,
                     row(underBits, run), row(overBits, run), run.length,
                     reinterpret_cast<std::uint32_t*>(bits.getPixelPointer(run.x, run.y)));
}

// Brings the picture up to date and returns false when there is nothing to show. Both paint
// methods call it before touching glow, area or rasterScale.
bool GlowTrace::prepare(juce::Graphics& g, float flash, juce::Point<int> size, const juce::Image& cut)
{
    if (source.isEmpty())
        return false;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != rasterScale || size != rasterSize)
        rasterise(scale, size, cut);
    if (area.isEmpty())
        return false;

    // The alphas are compared as bytes instead of comparing the flash itself, so a change too
    // small to move any byte reuses the picture.
    std::array<juce::uint8, kPasses> alphas {};
    for (int i = 0; i < kPasses; ++i)
        alphas[static_cast<size_t>(i)] = passColour(i, flash).getAlpha();
    if (!glowCurrent || alphas != glowAlphas)
        composite(alphas);
    return true;
}

// Writes past the clip and transform of g, which supplies only the scale and the fallback. The top
// left pixel of onto must therefore be the origin of the trace's coordinates.
void GlowTrace::paint(juce::Graphics& g, float flash, juce::Point<int> size, const juce::Image& cut, juce::Image& onto)
{
    if (!prepare(g, flash, size, cut))
        return;
    const juce::Point<int> device(static_cast<int>(std::ceil(static_cast<float>(size.x) * rasterScale)),
                                  static_cast<int>(std::ceil(static_cast<float>(size.y) * rasterScale)));
    // The target has to be ARGB and exactly the scaled size: 100 by 50 at scale 1.5 needs 150 by
    // 75. Otherwise the picture goes through the context.
    if (onto.getFormat() != juce::Image::ARGB || onto.getBounds().getBottomRight() != device)
    {
        drawThrough(g);
        return;
    }
    // A transparent pixel blends to the one beneath, and the picture is transparent outside the lit tiles, and
    // outside the runs when there is no drawing: the whole area, or the runs alone, blend to what the tiles do.
    const juce::Image::BitmapData from(glow, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to(onto, juce::Image::BitmapData::readWrite);
    const auto blendSpan = [&](int y, int x, int length) {
        blendRow(reinterpret_cast<const std::uint32_t*>(from.getPixelPointer(x, y)), length,
                 reinterpret_cast<std::uint32_t*>(to.getPixelPointer(area.getX() + x, area.getY() + y)));
    };
    if (under.image.isValid() || over.image.isValid())
        for (int y = 0; y < area.getHeight(); ++y)
            blendSpan(y, 0, area.getWidth());
    else
        for (const auto& run : runs)
            blendSpan(run.y, run.x, run.length);
}

void GlowTrace::paint(juce::Graphics& g, float flash, juce::Point<int> size, const juce::Image& cut)
{
    if (prepare(g, flash, size, cut))
        drawThrough(g);
}

// Needs a successful prepare first. The tiles are searched once per rasterisation, since they
// depend on runs and layers but not on the flash.
void GlowTrace::drawThrough(juce::Graphics& g)
{
    if (!tilesFound)
    {
        findLitTiles();
        tilesFound = true;
    }
    const float scale = rasterScale;
    // One picture pixel per physical pixel: at whole-pixel positions the picture is blended, not resampled.
    const juce::Graphics::ScopedSaveState state(g);
    // The draw is skipped when the clip leaves nothing visible. The transform undoes the raster
    // scale: with the area at x = 30 and scale 2 the picture starts at 15, which the context maps
    // back to pixel 30.
    if (g.reduceClipRegion(litTiles))
        g.drawImageTransformed(glow, juce::AffineTransform::translation(static_cast<float>(area.getX()),
                                                                        static_cast<float>(area.getY()))
                                         .scaled(1.0f / scale));
}

} // namespace talmo::ui
