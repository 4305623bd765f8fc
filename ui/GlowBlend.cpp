/*
 * Blends a run of glow pixels in premultiplied float colour and packs them as 32-bit ARGB, alpha
 * in the top byte. blendGlowRun picks one of four blendPixels variants by which neighbouring
 * layers exist, so the pixel loop needs no null tests.
 */
#include "ui/GlowBlend.h"

#include "stages/Dispatch.h"

namespace talmo::ui
{
namespace
{
constexpr float kByte = 1.0f / 255.0f;

struct Rgba
{
    float a, r, g, b;
};

inline Rgba unpack(std::uint32_t p)
{
    return { static_cast<float>(p >> 24) * kByte, static_cast<float>((p >> 16) & 0xff) * kByte,
             static_cast<float>((p >> 8) & 0xff) * kByte, static_cast<float>(p & 0xff) * kByte };
}

inline Rgba overlaid(Rgba top, Rgba below)
{
    const float keep = 1.0f - top.a;
    return { top.a + below.a * keep, top.r + below.r * keep, top.g + below.g * keep, top.b + below.b * keep };
}

// Rounds to nearest: 0.5 becomes 128. The value must lie in 0 … 1, or its bits would spill into
// the next channel when shifted.
inline std::uint32_t byte(float v)
{
    return static_cast<std::uint32_t>(static_cast<int>(v * 255.0f + 0.5f));
}

// The output must not overlap any input, as __restrict promises.
template <bool withBelow, bool withAbove>
void blendPixels(const GlowBlend& blend, const std::uint8_t* __restrict c, const std::uint32_t* __restrict below,
                 const std::uint32_t* __restrict above, int n, std::uint32_t* __restrict out)
{
    const auto [a0, a1, a2] = blend.haloAlpha;
    const auto [hr, hg, hb] = blend.halo;
    const auto [cr, cg, cb] = blend.core;
    for (int i = 0; i < n; ++i, c += 4)
    {
        // Each factor is the share that a halo lets through. Two halos at 0.5 and an uncovered
        // third give 1 - 0.5 * 0.5 = 0.75.
        const float clear0 = 1.0f - a0 * static_cast<float>(c[0]) * kByte;
        const float clear1 = 1.0f - a1 * static_cast<float>(c[1]) * kByte;
        const float clear2 = 1.0f - a2 * static_cast<float>(c[2]) * kByte;
        const float haloAlpha = 1.0f - clear0 * clear1 * clear2;
        const float coreAlpha = static_cast<float>(c[3]) * kByte;
        // The core hides the halo by its coverage: 0.75 under a half-covered core leaves 0.375.
        const float haloShare = haloAlpha * (1.0f - coreAlpha);
        Rgba p { coreAlpha + haloShare, cr * coreAlpha + hr * haloShare, cg * coreAlpha + hg * haloShare,
                 cb * coreAlpha + hb * haloShare };
        if constexpr (withBelow)
            p = overlaid(p, unpack(below[i]));
        if constexpr (withAbove)
            p = overlaid(unpack(above[i]), p);
        out[i] = byte(p.a) << 24 | byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b);
    }
}
} // namespace

TALMO_KERNEL void blendGlowRun(const GlowBlend& blend, const std::uint8_t* coverage, const std::uint32_t* below,
                               const std::uint32_t* above, int n, std::uint32_t* out)
{
    if (below != nullptr && above != nullptr)
        blendPixels<true, true>(blend, coverage, below, above, n, out);
    else if (below != nullptr)
        blendPixels<true, false>(blend, coverage, below, above, n, out);
    else if (above != nullptr)
        blendPixels<false, true>(blend, coverage, below, above, n, out);
    else
        blendPixels<false, false>(blend, coverage, below, above, n, out);
}

} // namespace talmo::ui
