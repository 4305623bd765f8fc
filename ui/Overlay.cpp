/*
 * Paints its strip across the full local bounds; neither it nor its children take clicks.
 */
#include "ui/Overlay.h"

namespace talmo::ui
{

Overlay::Overlay(const juce::String& stripName)
    : strip(stripName)
{
    setInterceptsMouseClicks(false, false);
}

void Overlay::paint(juce::Graphics& g)
{
    strip.draw(g, 0, getLocalBounds().toFloat(), 1.0f);
}

} // namespace talmo::ui
