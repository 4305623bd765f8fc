#pragma once

// The framework's own pixel operations on rows of 32-bit premultiplied ARGB, computed to the same bits in loops
// that vectorise: a screen's picture is blended with them once, and then only copied.

#include <cstdint>

namespace talmo::ui
{

/** n pixels of a picture without alpha (blue, green, red bytes) as opaque ARGB. */
void opaqueRow(const std::uint8_t* bgr, int n, std::uint32_t* out);

/** n pixels of `over` laid onto `onto`, as juce::PixelARGB::blend does. */
void blendRow(const std::uint32_t* over, int n, std::uint32_t* onto);

/** n opaque ARGB pixels as blue, green, red bytes. */
void bgrRow(const std::uint32_t* argb, int n, std::uint8_t* bgr);

/** n transparent pixels filled with a colour at these coverage levels, as the framework fills a shape (255 is
    the colour itself). */
void shadeRow(std::uint32_t colour, const std::uint8_t* levels, int n, std::uint32_t* out);

/** n pixels, each scaled by its byte of `cut` as juce::PixelARGB::multiplyAlpha does (255 keeps it, 0 clears
    it). */
void cutPixels(const std::uint8_t* cut, int n, std::uint32_t* pixels);

} // namespace talmo::ui
