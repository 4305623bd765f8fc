/*
 * Keeps a drawing callback and turns it into an image lazily: set only stores it, and the next
 * paint renders it at the scale of the graphics context. Later paints reuse the image until the
 * scale or size changes, or set is called again.
 */
#include "ui/ScaledPicture.h"

#include <cmath>

namespace talmo::ui
{

void ScaledPicture::set(Drawing drawing, juce::Rectangle<float> reach)
{
    draw = std::move(drawing);
    bounds = reach;
    // No real scale is 0, so the next paint must render.
    pictureScale = 0;
}

void ScaledPicture::clear()
{
    draw = nullptr;
    picture = {};
    pictureScale = 0;
}

void ScaledPicture::render(float scale, juce::Point<int> size, const juce::Image& cut)
{
    // Stored before the early return below, so that an empty area is not tried again at each
    // paint.
    pictureScale = scale;
    pictureSize = size;
    const juce::Rectangle<int> device(0, 0, static_cast<int>(std::ceil(static_cast<float>(size.x) * scale)),
                                      static_cast<int>(std::ceil(static_cast<float>(size.y) * scale)));
    // Rounded outwards to keep partly covered edge pixels: 2.25 to 6.75 becomes 2 to 7, then is
    // clipped to the component.
    area = bounds.transformedBy(juce::AffineTransform::scale(scale)).getSmallestIntegerContainer().getIntersection(device);
    if (area.isEmpty())
    {
        picture = {};
        return;
    }
    picture = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics pg(picture);
    pg.addTransform(juce::AffineTransform::scale(scale).translated(static_cast<float>(-area.getX()),
                                                                   static_cast<float>(-area.getY())));
    draw(pg);

    // The mask is indexed with area's offsets, so one that does not contain area is ignored and
    // the picture stays uncut.
    if (!cut.isValid() || !cut.getBounds().contains(area))
        return;
    const juce::Image::BitmapData mask(cut, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*>(pixels.getPixelPointer(x, y));
            p->multiplyAlpha(*mask.getPixelPointer(area.getX() + x, area.getY() + y)); // premultiplied: all four
        }
}

void ScaledPicture::paint(juce::Graphics& g, juce::Point<int> size, const juce::Image& cut)
{
    if (!draw)
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != pictureScale || size != pictureSize)
        render(scale, size, cut);
    // The offset is in physical pixels, so it is applied before the division by scale.
    if (picture.isValid())
        g.drawImageTransformed(picture, juce::AffineTransform::translation(static_cast<float>(area.getX()),
                                                                           static_cast<float>(area.getY()))
                                            .scaled(1.0f / scale));
}

} // namespace talmo::ui
