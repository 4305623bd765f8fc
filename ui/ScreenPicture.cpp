/*
 * Stacks backdrop, screen drawing and glass plate in one of three ways. Without a valid backdrop
 * or a parent, paint runs the drawing alone; if the pixel grids do not match, drawApart layers the
 * three at each paint; otherwise compose blends them into a picture reused until scale, area or
 * key changes. glassAt serves both layered ways and keeps the rendered plate between calls.
 */
#include "ui/ScreenPicture.h"

#include "ui/PixelRows.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace talmo::ui
{
namespace
{
constexpr float kWholeTolerance = 1e-3f;

// The tolerance absorbs float rounding: 300 * 1.25 = 375 counts as whole, 301 * 1.25 = 376.25 does
// not.
bool isWhole(float v)
{
    return std::abs(v - std::round(v)) < kWholeTolerance;
}

/** The physical pixels a rectangle of the panel covers at a scale, if it covers whole ones. */
std::optional<juce::Rectangle<int>> wholePixels(juce::Rectangle<int> r, float scale)
{
    const auto s = r.toFloat() * scale;
    if (!isWhole(s.getX()) || !isWhole(s.getY()) || !isWhole(s.getWidth()) || !isWhole(s.getHeight()))
        return std::nullopt;
    return s.toNearestInt();
}
} // namespace

void ScreenPicture::setSurroundings(Backdrop behind, Strip glassPlate)
{
    backdrop = std::move(behind);
    plate = std::move(glassPlate);
    // A new plate of the same size and scale would pass glassAt's test, so the old image is
    // dropped; the zero scale makes compose copy the new backdrop.
    glass = {};
    picture = {};
    pictureScale = 0;
}

void ScreenPicture::paint(juce::Graphics& g, const juce::Component& screen, const Key& key, const Drawing& drawing)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& behind = backdrop(scale);
    const auto* panel = screen.getParentComponent();
    if (!behind.isValid() || panel == nullptr)
    {
        drawing(g, nullptr);
        return;
    }
    // The backdrop lies one pixel on one physical pixel when the panel covers whole pixels.
    const auto device = wholePixels(screen.getBoundsInParent(), scale);
    const auto panelPixels = wholePixels(panel->getLocalBounds(), scale);
    // Equal sizes let the screen's position index the backdrop's pixels directly, and an empty
    // area never reaches compose.
    if (!device || !panelPixels || panelPixels->getWidth() != behind.getWidth()
        || panelPixels->getHeight() != behind.getHeight() || device->isEmpty())
    {
        drawApart(g, scale, behind, screen, drawing);
        return;
    }
    if (!picture.isValid() || scale != pictureScale || *device != pictureArea || key != pictureKey)
    {
        compose(behind, *device, scale, screen, drawing);
        pictureKey = key;
    }
    g.drawImageTransformed(picture, juce::AffineTransform::scale(1.0f / scale));
}

void ScreenPicture::compose(const juce::Image& behind, juce::Rectangle<int> device, float scale,
                            const juce::Component& screen, const Drawing& drawing)
{
    const int w = device.getWidth(), h = device.getHeight();
    // A new key alone reuses these images. A backdrop whose content changes at the same scale is
    // therefore picked up only after another setSurroundings.
    if (scale != pictureScale || device != pictureArea)
    {
        pictureScale = scale;
        pictureArea = device;
        // These images need no clearing, since each pixel is written before it is read.
        work = juce::Image(juce::Image::ARGB, w, h, false);
        picture = juce::Image(juce::Image::RGB, w, h, false);
        // The backdrop's pixels under the screen, kept with alpha so that every new picture starts from a copy.
        under = juce::Image(juce::Image::ARGB, w, h, false);
        const juce::Image::BitmapData from(behind, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to(under, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(to.getLinePointer(y));
            // Three-byte pixels gain a full alpha; the other branch copies four bytes per pixel
            // unchanged.
            if (from.pixelStride == 3)
                opaqueRow(from.getPixelPointer(device.getX(), device.getY() + y), w, row);
            else
                std::memcpy(row, from.getPixelPointer(device.getX(), device.getY() + y), static_cast<size_t>(w) * 4);
        }
    }
    const auto& plateImage = glassAt(scale, screen);

    {
        // The block releases both pixel accesses before a Graphics draws on work.
        const juce::Image::BitmapData from(under, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to(work, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
            std::memcpy(to.getLinePointer(y), from.getLinePointer(y), static_cast<size_t>(w) * 4);
    }
    {
        // The context must end before the raw pixels are read below, so that its drawing is
        // complete.
        juce::Graphics wg(work);
        wg.addTransform(juce::AffineTransform::scale(scale));
        drawing(wg, &work);
    }
    const juce::Image::BitmapData plateBits(plateImage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData workBits(work, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData out(picture, juce::Image::BitmapData::writeOnly);
    // The plate is sized separately from device, so only the overlap is blended; pixels beyond it
    // pass without glass.
    const int plateW = juce::jmin(w, plateImage.getWidth());
    for (int y = 0; y < h; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(workBits.getLinePointer(y));
        if (y < plateImage.getHeight())
            blendRow(reinterpret_cast<const std::uint32_t*>(plateBits.getLinePointer(y)), plateW, row);
        // Blending keeps an opaque pixel opaque, so dropping its alpha loses nothing: plate alpha
        // 128 gives 128 + (255 * 128 >> 8) = 255.
        bgrRow(row, w, out.getLinePointer(y));
    }
}

const juce::Image& ScreenPicture::glassAt(float scale, const juce::Component& screen)
{
    // The plate drawn into a picture of its own, then laid over the screen, as a component buffered to an
    // image is.
    const auto local = screen.getLocalBounds();
    const auto area = local * scale;
    if (glass.isValid() && glassScale == scale && glass.getBounds() == area)
        return glass;
    glassScale = scale;
    // Starts transparent, so that what the plate leaves untouched shows the screen below.
    glass = juce::Image(juce::Image::ARGB, juce::jmax(1, area.getWidth()), juce::jmax(1, area.getHeight()), true);
    juce::Graphics pg(glass);
    pg.addTransform(juce::AffineTransform::scale(scale));
    plate.draw(pg, 0, local.toFloat(), 1.0f);
    return glass;
}

void ScreenPicture::drawApart(juce::Graphics& g, float scale, const juce::Image& behind, const juce::Component& screen,
                              const Drawing& drawing)
{
    // As the panel lays its picture, then the screen, then the glass over it.
    const auto* panel = screen.getParentComponent();
    {
        // Restores the resampling quality before the screen's own drawing runs.
        const juce::Graphics::ScopedSaveState state(g);
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        // Stretches the backdrop to the panel's size, then shifts it by the screen's position so
        // that the part behind the screen falls at its origin.
        g.drawImageTransformed(behind, juce::AffineTransform::scale(static_cast<float>(panel->getWidth()) / static_cast<float>(behind.getWidth()),
                                                                    static_cast<float>(panel->getHeight()) / static_cast<float>(behind.getHeight()))
                                           .translated(static_cast<float>(-screen.getX()), static_cast<float>(-screen.getY())));
    }
    drawing(g, nullptr);
    const auto& plateImage = glassAt(scale, screen);
    // JUCE draws images with the current colour's opacity, and the drawing may have left a
    // translucent one.
    g.setColour(juce::Colours::black);
    g.drawImageTransformed(plateImage, juce::AffineTransform::scale(
                                           static_cast<float>(screen.getWidth()) / static_cast<float>(plateImage.getWidth()),
                                           static_cast<float>(screen.getHeight()) / static_cast<float>(plateImage.getHeight())));
}

} // namespace talmo::ui
