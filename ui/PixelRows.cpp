/*
 * Packed pixels are processed two channels per multiplication: kEven splits a word into a blue and
 * red pair and a green and alpha pair, each channel with eight spare bits above it. Products with
 * factors up to 256 therefore stay inside their lane, scaledLanes brings them back to eight bits,
 * and the row loops recombine both pairs.
 */
#include "ui/PixelRows.h"

#include "stages/Dispatch.h"

namespace talmo::ui
{
namespace
{
constexpr std::uint32_t kEven = 0x00ff00ffu; // blue and red: two lanes of a 32-bit word
constexpr std::uint32_t kOpaque = 0xff000000u;

inline std::uint32_t scaledLanes(std::uint32_t x)
{
    return (x >> 8) & kEven;
}

// Saturates each lane at 255: a sum of 0x120 has carry 1, so 0x100 - 1 = 0xff is ORed in; 0x80 has
// none, and the ORed 0x100 is masked off.
inline std::uint32_t clampedLanes(std::uint32_t x)
{
    return (x | (0x01000100u - scaledLanes(x))) & kEven;
}
} // namespace

TALMO_KERNEL void opaqueRow(const std::uint8_t* bgr, int n, std::uint32_t* out)
{
    for (int i = 0; i < n; ++i, bgr += 3)
        out[i] = kOpaque | static_cast<std::uint32_t>(bgr[2]) << 16 | static_cast<std::uint32_t>(bgr[1]) << 8 | bgr[0];
}

TALMO_KERNEL void blendRow(const std::uint32_t* __restrict over, int n, std::uint32_t* __restrict onto)
{
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t src = over[i], dest = onto[i];
        // Alpha 0 gives 256 and leaves dest exact; alpha 255 gives 1, and 255 * 1 >> 8 is 0.
        const std::uint32_t keep = 0x100u - (src >> 24);
        const std::uint32_t rb = (src & kEven) + scaledLanes((dest & kEven) * keep);
        const std::uint32_t ag = ((src >> 8) & kEven) + scaledLanes(((dest >> 8) & kEven) * keep);
        onto[i] = clampedLanes(rb) | clampedLanes(ag) << 8;
    }
}

TALMO_KERNEL void bgrRow(const std::uint32_t* argb, int n, std::uint8_t* bgr)
{
    for (int i = 0; i < n; ++i, bgr += 3)
    {
        const std::uint32_t p = argb[i];
        bgr[0] = static_cast<std::uint8_t>(p);
        bgr[1] = static_cast<std::uint8_t>(p >> 8);
        bgr[2] = static_cast<std::uint8_t>(p >> 16);
    }
}

TALMO_KERNEL void shadeRow(std::uint32_t colour, const std::uint8_t* levels, int n, std::uint32_t* out)
{
    // juce::PixelARGB::blend (colour, level) onto a transparent pixel; a full level takes the colour whole.
    const std::uint32_t rb = colour & kEven, ag = (colour >> 8) & kEven;
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t level = levels[i];
        const std::uint32_t part = scaledLanes(level * rb) | scaledLanes(level * ag) << 8;
        // Scaling alone would lose a step at full level: 255 * 255 >> 8 is 254.
        out[i] = level == 255 ? colour : part;
    }
}

TALMO_KERNEL void cutPixels(const std::uint8_t* cut, int n, std::uint32_t* pixels)
{
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t m = static_cast<std::uint32_t>(cut[i]) + 1u, p = pixels[i];
        // The green and alpha products already sit eight bits up, so masking them in place saves
        // two shifts.
        pixels[i] = ((m * ((p >> 8) & kEven)) & 0xff00ff00u) | scaledLanes(m * (p & kEven));
    }
}

} // namespace talmo::ui
