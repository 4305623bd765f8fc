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
    if (level > 0.0f)
        strip.draw(g, 0, getLocalBounds().toFloat(), level);
}

} // namespace talmo::ui
