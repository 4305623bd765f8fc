#pragma once

// Painting widgets into images, reading pixels back and feeding them mouse events, all headless.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace talmo::test
{

/** An opaque black picture of the component's size times scale, with the component painted on it. */
inline juce::Image paintOnBlack(juce::Component& c, float scale = 1.0f)
{
    juce::Image image(juce::Image::RGB, juce::roundToInt(static_cast<float>(c.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(c.getHeight()) * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    c.paintEntireComponent(g, false);
    return image;
}

/** A transparent picture with the component painted on it. */
inline juce::Image paintOnClear(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}

/** True when no pixel differs from the first one. */
inline bool isUniform(const juce::Image& image)
{
    const auto first = image.getPixelAt(0, 0);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != first)
                return false;
    return true;
}

/** Pixels that differ at all between two pictures of the same size. */
inline int unequalPixels(const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return n;
}

/** The colour that stands for a frame number in test strips. */
inline juce::Colour frameColour(int frame)
{
    return juce::Colour(static_cast<juce::uint8>(40 + 2 * frame), static_cast<juce::uint8>(200 - frame),
                        static_cast<juce::uint8>(frame % 2 == 0 ? 30 : 230));
}

/** A strip picture whose cells (cellW × cellH, on a columns-wide grid) are each filled with frameColour. */
inline juce::Image frameGrid(int frames, int columns, int cellW, int cellH)
{
    const int rows = (frames + columns - 1) / columns;
    juce::Image image(juce::Image::RGB, columns * cellW, rows * cellH, true);
    juce::Graphics g(image);
    for (int f = 0; f < frames; ++f)
    {
        g.setColour(frameColour(f));
        g.fillRect((f % columns) * cellW, (f / columns) * cellH, cellW, cellH);
    }
    return image;
}

/** The frame whose colour a pixel shows, or −1. */
inline int frameOfPixel(juce::Colour c, int frames)
{
    for (int f = 0; f < frames; ++f)
        if (frameColour(f) == c)
            return f;
    return -1;
}

inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> position,
                                juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             now,
             position,
             now,
             1,
             false };
}

/** The points a path passes through, in order (every line and move end point). */
inline std::vector<juce::Point<float>> pathPoints(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(it.x1, it.y1);
    return points;
}

} // namespace talmo::test
