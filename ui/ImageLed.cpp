#include "ui/ImageLed.h"

namespace talmo::ui
{

ImageLed::ImageLed(const juce::String& stripName)
    : strip(stripName)
{
    setInterceptsMouseClicks(false, false);
}

void ImageLed::paint(juce::Graphics& g)
{
    if (level <= 0.0f)
        return;
    // Drawn again only when the level or the scale changes, into the same pixels while the size stays: the
    // strip's picture is resampled once per level, and a level change makes no new picture.
    const auto bounds = getLocalBounds();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto physical = bounds * scale;
    const bool resized = !picture.isValid() || picture.getBounds() != physical;
    if (resized)
        picture = juce::Image(juce::Image::ARGB, juce::jmax(1, physical.getWidth()),
                              juce::jmax(1, physical.getHeight()), true);
    if (resized || pictureLevel != level)
    {
        if (!resized)
            picture.clear(picture.getBounds());
        juce::Graphics pg(picture);
        pg.addTransform(juce::AffineTransform::scale(scale));
        strip.draw(pg, 0, bounds.toFloat(), level);
        pictureLevel = level;
    }
    const auto across = static_cast<float>(bounds.getWidth()) / static_cast<float>(picture.getWidth());
    const auto down = static_cast<float>(bounds.getHeight()) / static_cast<float>(picture.getHeight());
    g.drawImageTransformed(picture, juce::AffineTransform::scale(across, down));
}

} // namespace talmo::ui
