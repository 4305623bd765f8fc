#include "ui/ScaledPicture.h"

#include <cmath>

namespace talmo::ui
{

void ScaledPicture::set(Drawing drawing)
{
    draw = std::move(drawing);
    pictureScale = 0;
}

void ScaledPicture::clear()
{
    draw = nullptr;
    picture = {};
    pictureScale = 0;
}

void ScaledPicture::paint(juce::Graphics& g, juce::Point<int> size)
{
    if (!draw)
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != pictureScale || size != pictureSize)
    {
        const int w = juce::jmax(1, static_cast<int>(std::ceil(static_cast<float>(size.x) * scale)));
        const int h = juce::jmax(1, static_cast<int>(std::ceil(static_cast<float>(size.y) * scale)));
        if (picture.isValid() && picture.getWidth() == w && picture.getHeight() == h)
            picture.clear(picture.getBounds());
        else
            picture = juce::Image(juce::Image::ARGB, w, h, true);
        juce::Graphics pg(picture);
        pg.addTransform(juce::AffineTransform::scale(scale));
        draw(pg);
        pictureScale = scale;
        pictureSize = size;
    }
    g.drawImageTransformed(picture, juce::AffineTransform::scale(1.0f / scale));
}

} // namespace talmo::ui
