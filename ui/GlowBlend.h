#pragma once

// The per-pixel blend of a glow: three halos of one colour under an opaque core, between the drawings beneath
// and above it, from the passes' coverage bytes.

#include <array>
#include <cstdint>

namespace talmo::ui
{

struct GlowBlend
{
    std::array<float, 3> haloAlpha;  // each halo's alpha byte times 1 / 255
    std::array<float, 3> halo, core; // red, green, blue, 0 … 1
};

/** n pixels of premultiplied ARGB from n groups of four coverage bytes (the halos, widest first, then the core):
    the halos together at 1 − Π(1 − aᵢcᵢ), the core over them, that over `below` and `above` over the result;
    below and above (premultiplied ARGB) may be null. */
void blendGlowRun(const GlowBlend& blend, const std::uint8_t* coverage, const std::uint32_t* below,
                  const std::uint32_t* above, int n, std::uint32_t* out);

} // namespace talmo::ui
