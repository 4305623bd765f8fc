// The glow's per-pixel kernels: pass coverage from squared distances, the blend of the passes between the
// drawings beneath and above, and the framework's own pixel operations, over rows long enough to take the vector
// loops and their tails.
#include "ui/GlowBlend.h"
#include "ui/PixelRows.h"
#include "ui/StrokeCoverage.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kRowLength = 37; // several vector widths and a ragged tail

TEST(GlowKernels, DistanceFieldIsTheNearestSegmentAtEveryPixel)
{
    // A zigzag whose boxes run past both sides of an area of ragged width, offset from the origin, at two
    // pixel scales: every pixel holds its distance to the nearest segment, or the reach.
    juce::Path zigzag;
    zigzag.startNewSubPath(-3, 4);
    for (int i = 1; i <= 12; ++i)
        zigzag.lineTo(static_cast<float>(i * 4 - 3), i % 2 == 0 ? 4.0f : 17.0f);
    const juce::Rectangle<int> area(3, 2, 37, 29);
    constexpr float reach = 5.0f;
    for (const float scale : { 1.0f, 1.5f })
    {
        std::vector<juce::Line<float>> segments;
        for (juce::PathFlatteningIterator it(zigzag, juce::AffineTransform::scale(scale)); it.next();)
            segments.emplace_back(it.x1, it.y1, it.x2, it.y2);
        const auto field = talmo::ui::distanceToPath(zigzag, scale, area, reach);
        ASSERT_EQ(field.size(), static_cast<size_t>(area.getWidth() * area.getHeight()));
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const juce::Point<float> centre(static_cast<float>(area.getX() + x) + 0.5f,
                                                static_cast<float>(area.getY() + y) + 0.5f);
                float nearest = reach;
                for (const auto& segment : segments)
                {
                    juce::Point<float> onSegment;
                    nearest = std::min(nearest, segment.getDistanceFromPoint(centre, onSegment));
                }
                EXPECT_NEAR(field[static_cast<size_t>(y * area.getWidth() + x)], nearest, 1e-4f)
                    << "pixel " << x << ", " << y << " at scale " << scale;
            }
    }
}

TEST(GlowKernels, CoverageOfFourPassesPerPixel)
{
    // Half-widths of the four passes, widest first.
    const std::array<float, 4> halfWidths { 6.0f, 2.5f, 1.0f, 0.5f };
    struct Case
    {
        float distance;
        std::uint8_t cut; // 255 keeps the coverage
        std::array<std::uint8_t, 4> uncut, cutBy;
    };
    const Case cases[] = {
        { 0, 255, { 255, 255, 255, 255 }, { 255, 255, 255, 255 } }, // on the path: every pass
        { 1, 255, { 255, 255, 128, 0 }, { 255, 255, 128, 0 } },     // half the third pass's edge, outside the core
        { 2.75f, 255, { 255, 64, 0, 0 }, { 255, 64, 0, 0 } },       // a quarter of the second pass
        { 6, 255, { 128, 0, 0, 0 }, { 128, 0, 0, 0 } },             // the widest pass's edge
        { 7, 255, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },                 // beyond every pass
        { 0, 128, { 255, 255, 255, 255 }, { 128, 128, 128, 128 } }, // cut halfway by the screen's edge
        { 1, 200, { 255, 255, 128, 0 }, { 200, 200, 100, 0 } },
        { 1, 0, { 255, 255, 128, 0 }, { 0, 0, 0, 0 } }, // outside the screen
    };
    constexpr auto count = std::size(cases);
    std::vector<float> squared(kRowLength);
    std::vector<std::uint8_t> cut(kRowLength);
    for (size_t x = 0; x < squared.size(); ++x)
    {
        squared[x] = cases[x % count].distance * cases[x % count].distance;
        cut[x] = cases[x % count].cut;
    }
    for (const bool cutting : { false, true })
    {
        std::vector<std::uint8_t> coverage(4 * kRowLength, 0xaa);
        talmo::ui::strokeCoverageRow(squared.data(), cutting ? cut.data() : nullptr, kRowLength, halfWidths,
                                     coverage.data());
        for (size_t x = 0; x < squared.size(); ++x)
        {
            const auto& c = cases[x % count];
            for (size_t pass = 0; pass < 4; ++pass)
                EXPECT_EQ(coverage[4 * x + pass], cutting ? c.cutBy[pass] : c.uncut[pass])
                    << "pixel " << x << " at " << c.distance << " pass " << pass << (cutting ? " cut" : "");
        }
    }
}

TEST(GlowKernels, PassesBlendBetweenTheDrawingsBeneathAndAbove)
{
    talmo::ui::GlowBlend blend {};
    blend.haloAlpha = { 0.5f, 0.5f, 0.5f };
    blend.halo = { 0, 0, 1 }; // blue
    blend.core = { 1, 1, 1 }; // white
    constexpr std::uint32_t none = 0, black = 0xff000000;
    struct Case
    {
        std::array<std::uint8_t, 4> coverage; // three halos, then the core
        std::uint32_t below, above;           // premultiplied ARGB; 0 = no drawing there
        std::uint32_t expected;
    };
    const Case cases[] = {
        { { 0, 0, 0, 0 }, none, none, 0x00000000 },           // nothing
        { { 0, 0, 0, 255 }, none, none, 0xffffffff },         // the core alone, opaque
        { { 255, 0, 0, 0 }, none, none, 0x80000080 },         // one halo at half alpha
        { { 255, 255, 0, 0 }, none, none, 0xbf0000bf },       // two halos: 1 - 0.5 × 0.5
        { { 255, 0, 0, 0 }, black, none, 0xff000080 },        // a halo over an opaque drawing
        { { 0, 0, 0, 0 }, 0xff102030, none, 0xff102030 },     // the drawing beneath, where no pass reaches
        { { 0, 0, 0, 255 }, none, 0xff405060, 0xff405060 },   // an opaque drawing above covers the core
        { { 0, 0, 0, 255 }, none, 0x80000000, 0xff7f7f7f },   // half-opaque black above the core
        { { 0, 0, 0, 0 }, 0xff102030, 0xff405060, 0xff405060 } // both drawings, the upper one opaque
    };
    // Each variant of the kernel (with or without each drawing) on the cases whose drawings it takes; a missing
    // drawing stands for a transparent one.
    for (const bool withBelow : { false, true })
        for (const bool withAbove : { false, true })
        {
            std::vector<const Case*> rows;
            for (const auto& c : cases)
                if ((withBelow || c.below == none) && (withAbove || c.above == none))
                    rows.push_back(&c);
            std::vector<std::uint8_t> coverage;
            std::vector<std::uint32_t> below, above, out(kRowLength, 0x12345678);
            for (int x = 0; x < kRowLength; ++x)
            {
                const auto& c = *rows[static_cast<size_t>(x) % rows.size()];
                coverage.insert(coverage.end(), c.coverage.begin(), c.coverage.end());
                below.push_back(c.below);
                above.push_back(c.above);
            }
            talmo::ui::blendGlowRun(blend, coverage.data(), withBelow ? below.data() : nullptr,
                                    withAbove ? above.data() : nullptr, kRowLength, out.data());
            for (int x = 0; x < kRowLength; ++x)
                EXPECT_EQ(out[static_cast<size_t>(x)], rows[static_cast<size_t>(x) % rows.size()]->expected)
                    << "pixel " << x << (withBelow ? ", a drawing beneath" : "") << (withAbove ? ", one above" : "");
        }
}
TEST(GlowKernels, RowsOfPixelsComputeTheFrameworksOwnBits)
{
    // Premultiplied pixels from transparent to opaque, over opaque and translucent ones, with the extremes of
    // every channel; each kernel against the framework's operation on one pixel at a time.
    juce::Random random(7);
    std::vector<juce::PixelARGB> over, onto;
    std::vector<std::uint8_t> cut;
    for (const int alpha : { 0, 1, 127, 128, 254, 255 })
        for (int k = 0; k < kRowLength; ++k)
        {
            const auto a = static_cast<juce::uint8>(k % 3 == 0 ? alpha : random.nextInt(256));
            const auto channel = [&] { return static_cast<juce::uint8>(k % 5 == 0 ? a : random.nextInt(a + 1)); };
            juce::PixelARGB p;
            p.setARGB(a, channel(), channel(), channel());
            over.push_back(p);
            juce::PixelARGB q;
            q.setARGB(k % 2 == 0 ? 255 : static_cast<juce::uint8>(random.nextInt(256)), 0, 0, 0);
            const auto b = q.getAlpha();
            q.setARGB(b, static_cast<juce::uint8>(random.nextInt(b + 1)), static_cast<juce::uint8>(random.nextInt(b + 1)),
                      k % 4 == 0 ? b : static_cast<juce::uint8>(random.nextInt(b + 1)));
            onto.push_back(q);
            cut.push_back(static_cast<std::uint8_t>(k % 4 == 0 ? (k % 8 == 0 ? 0 : 255) : random.nextInt(256)));
        }
    const auto n = static_cast<int>(over.size());
    const auto words = [](const std::vector<juce::PixelARGB>& pixels) {
        std::vector<std::uint32_t> w;
        for (const auto& p : pixels)
            w.push_back(p.getNativeARGB());
        return w;
    };

    auto blended = words(onto);
    talmo::ui::blendRow(words(over).data(), n, blended.data());
    auto cutBy = words(over);
    talmo::ui::cutPixels(cut.data(), n, cutBy.data());
    std::vector<std::uint8_t> bgr(3 * over.size());
    auto opaque = words(onto);
    for (auto& p : opaque)
        p |= 0xff000000u;
    talmo::ui::bgrRow(opaque.data(), n, bgr.data());
    std::vector<std::uint32_t> back(over.size());
    talmo::ui::opaqueRow(bgr.data(), n, back.data());
    std::vector<std::uint32_t> shaded(over.size());
    const auto shade = over[over.size() / 2 + 3];
    talmo::ui::shadeRow(shade.getNativeARGB(), cut.data(), n, shaded.data());

    for (size_t i = 0; i < over.size(); ++i)
    {
        auto expectedBlend = onto[i];
        expectedBlend.blend(over[i]);
        EXPECT_EQ(blended[i], expectedBlend.getNativeARGB()) << "blend, pixel " << i;
        auto expectedCut = over[i];
        expectedCut.multiplyAlpha(static_cast<int>(cut[i]));
        EXPECT_EQ(cutBy[i], expectedCut.getNativeARGB()) << "cut, pixel " << i;
        juce::PixelARGB opaquePixel;
        opaquePixel.setARGB(255, onto[i].getRed(), onto[i].getGreen(), onto[i].getBlue());
        ASSERT_EQ(opaquePixel.getNativeARGB(), opaque[i]);
        juce::PixelRGB rgb;
        rgb.set(opaquePixel);
        EXPECT_EQ(bgr[3 * i], rgb.getBlue()) << "to three bytes, pixel " << i;
        EXPECT_EQ(bgr[3 * i + 1], rgb.getGreen()) << "to three bytes, pixel " << i;
        EXPECT_EQ(bgr[3 * i + 2], rgb.getRed()) << "to three bytes, pixel " << i;
        juce::PixelARGB fromRgb;
        fromRgb.set(rgb);
        EXPECT_EQ(back[i], fromRgb.getNativeARGB()) << "from three bytes, pixel " << i;
        // A shape's coverage level as the cut byte: a full level takes the colour as it is, a part blends it.
        juce::PixelARGB expectedShade;
        expectedShade.setARGB(0, 0, 0, 0);
        if (cut[i] == 255)
            expectedShade.blend(shade);
        else
            expectedShade.blend(shade, cut[i]);
        EXPECT_EQ(shaded[i], expectedShade.getNativeARGB()) << "shade, pixel " << i << " level " << int(cut[i]);
    }
}
} // namespace
