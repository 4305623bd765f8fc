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
    // Made only when the level or the scale changes: the strip's picture is resampled at most once per level.
    const auto bounds = getLocalBounds();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto physical = bounds * scale;
    if (!picture.isValid() || picture.getBounds() != physical || pictureLevel != level)
    {
        picture = juce::Image(juce::Image::ARGB, juce::jmax(1, physical.getWidth()), juce::jmax(1, physical.getHeight()),
                              true);
        juce::Graphics pg(picture);
        pg.addTransform(juce::AffineTransform::scale(scale));
        strip.draw(pg, 0, bounds.toFloat(), level);
        pictureLevel = level;
    }
    g.drawImageTransformed(picture,
                           juce::AffineTransform::scale(static_cast<float>(bounds.getWidth()) / static_cast<float>(picture.getWidth()),
                                                        static_cast<float>(bounds.getHeight()) / static_cast<float>(picture.getHeight())));
}

} // namespace talmo::ui
