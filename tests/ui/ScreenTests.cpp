// The glass screens: outline, bend, trace reduction, glow, the main display and the layer scopes.
#include "UiTestSupport.h"

#include "ui/Colours.h"
#include "ui/GlowTrace.h"
#include "ui/LayerScope.h"
#include "ui/MainDisplay.h"
#include "ui/StrokeCoverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using talmo::test::pathPoints;
using talmo::ui::col::traceCore;
using talmo::ui::col::traceHalo;

struct FlatScreen : talmo::ui::Screen
{
    explicit FlatScreen(float curvature = 0, int w = 200, int h = 100)
        : Screen(curvature)
    {
        setSize(w, h);
    }
};

TEST(Screen, FaceIsASuperellipseFillingTheComponent)
{
    const FlatScreen screen(0, 200, 100);
    const auto face = screen.face();
    EXPECT_EQ(face.getBounds(), juce::Rectangle<float>(0, 0, 200, 100));
    EXPECT_EQ(pathPoints(face).size(), 240u);
    // At 45° an exponent-6 outline reaches (1 + cos(45°)^(1/3)) × half size.
    const float reach = 1.0f + std::pow(std::sqrt(0.5f), 1.0f / 3.0f);
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case cases[] = { { 100, 50, true },
                           { 100, 1, true },
                           { 199, 50, true },
                           { 2, 2, false },
                           { 100 * reach - 1.5f, 50 * reach - 0.75f, true },
                           { 100 * reach + 1.5f, 50 * reach + 0.75f, false } };
    for (const auto& c : cases)
        EXPECT_EQ(face.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Screen, BendPushesPointsOutwardsMostInTheCorners)
{
    struct Case
    {
        float curvature, u, v, x, y;
    };
    const Case cases[] = {
        { 0.1f, 0, 0, 100, 50 },     { 0.1f, 1, 1, 220, 110 }, { 0.1f, -1, -1, -20, -10 },
        { 0.1f, 1, 0, 210, 50 },     { 0.1f, 0, -1, 100, -5 }, { 0, 1, 1, 200, 100 },
        { 0, -0.5f, 0.5f, 50, 75 },
    };
    for (const auto& c : cases)
    {
        const auto p = FlatScreen(c.curvature).bend(c.u, c.v);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.curvature << " " << c.u << "," << c.v;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.curvature << " " << c.u << "," << c.v;
    }
}

TEST(Screen, WavePathNeedsTwoSamples)
{
    const FlatScreen screen;
    EXPECT_TRUE(screen.wavePath({}, 0, 1, 1, true).isEmpty());
    EXPECT_TRUE(screen.wavePath({ 0.7f }, 0, 1, 1, false).isEmpty());
    EXPECT_FALSE(screen.wavePath({ 0.7f, -0.2f }, 0, 1, 1, true).isEmpty());
}

TEST(Screen, WavePathColumns)
{
    struct Case
    {
        int width;
        float density;
        bool single;
        size_t samples, points; // start point + one per column (two per column for a band)
    };
    const Case cases[] = {
        { 200, 1.0f, true, 1000, 1 + 200 },  { 105, 2.0f, true, 4320, 1 + 210 },
        { 105, 1.2f, false, 5759, 1 + 2 * 126 }, { 3, 1.0f, true, 100, 1 + 8 }, // never below 8 columns
        { 200, 1.0f, true, 5, 1 + 200 },     // more columns than samples
    };
    for (const auto& c : cases)
    {
        const FlatScreen screen(0.1f, c.width, 100);
        const std::vector<float> samples(c.samples, 0.5f);
        EXPECT_EQ(pathPoints(screen.wavePath(samples, 0, 1, c.density, c.single)).size(), c.points) << c.width;
    }
}

TEST(Screen, PeaksLandFourPercentInsideTheBand)
{
    const FlatScreen screen(0, 200, 100);
    std::vector<float> samples(400);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * std::sin(static_cast<float>(i) * 0.3f); // any peak: the trace scales to it
    const auto points = pathPoints(screen.wavePath(samples, 0.1f, 0.8f, 1.0f, false));
    float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
    for (const auto& p : points)
    {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    EXPECT_NEAR(top, (0.1f + 0.8f * 0.04f) * 100, 0.05f);
    EXPECT_NEAR(bottom, (0.1f + 0.8f * 0.96f) * 100, 0.05f);
    EXPECT_NEAR(left, 0.02f * 200, 1e-3);
    EXPECT_NEAR(right, 0.98f * 200, 1e-3);
}

TEST(Screen, SilenceIsAFlatLineAtTheMiddleOfTheBand)
{
    const FlatScreen screen(0, 200, 100);
    for (const auto& p : pathPoints(screen.wavePath(std::vector<float>(300, 0.0f), 0.1f, 0.8f, 1, false)))
        EXPECT_FLOAT_EQ(p.y, 50.0f);
}

TEST(Glow, PassColours)
{
    struct Case
    {
        float flash;
        int alphas[4];
    };
    // round(255 × min(a × (1 + 0.6 flash), 1)); the core is opaque.
    const Case cases[] = { { 0, { 13, 31, 97, 255 } }, { 1, { 20, 49, 155, 255 } }, { 4, { 43, 104, 255, 255 } } };
    for (const auto& c : cases)
        for (int pass = 0; pass < 4; ++pass)
        {
            const auto colour = talmo::ui::GlowTrace::passColour(pass, c.flash);
            EXPECT_EQ(colour.getAlpha(), c.alphas[pass]) << "flash " << c.flash << " pass " << pass;
            EXPECT_EQ(colour.withAlpha(static_cast<juce::uint8>(255)), pass == 3 ? traceCore : traceHalo);
        }
}

TEST(Glow, FourPassesOverAPixelOfTheTrace)
{
    // A horizontal trace of width 2 across a black screen: passes reach 12, 5, 2.2 and 1 pixels each side.
    FlatScreen screen(0, 100, 40);
    juce::Image image(juce::Image::RGB, 100, 40, true);
    {
        juce::Graphics g(image);
        juce::Path line;
        line.startNewSubPath(0, 20);
        line.lineTo(100, 20);
        screen.glowStroke(g, line, 2.0f);
    }
    const auto over = [](juce::Colour below, juce::Colour paint) { return below.overlaidWith(paint); };
    const auto black = juce::Colours::black;
    const auto pass = [](int i) { return talmo::ui::GlowTrace::passColour(i, 0); };
    struct Case
    {
        int y;
        juce::Colour expected;
    };
    const Case cases[] = {
        { 20, traceCore },                                                   // on the core line
        { 21, over(over(over(black, pass(0)), pass(1)), pass(2)) },          // three halos, no core
        { 23, over(over(black, pass(0)), pass(1)) },                          // two halos
        { 28, over(black, pass(0)) },                                         // the widest halo alone
        { 34, black },                                                        // outside every pass
    };
    for (const auto& c : cases)
    {
        const auto got = image.getPixelAt(50, c.y);
        EXPECT_NEAR(got.getRed(), c.expected.getRed(), 2) << "y " << c.y;
        EXPECT_NEAR(got.getGreen(), c.expected.getGreen(), 2) << "y " << c.y;
        EXPECT_NEAR(got.getBlue(), c.expected.getBlue(), 2) << "y " << c.y;
    }
}

TEST(Glow, StrokeCoverageOfAPixel)
{
    struct Case
    {
        float distance, halfWidth, coverage;
    };
    const Case cases[] = {
        { 0, 3, 1 },   { 2.5f, 3, 1 }, { 3, 3, 0.5f }, { 3.4f, 3, 0.1f }, { 3.5f, 3, 0 }, { 9, 3, 0 },
        { 0, 0.275f, 0.55f }, // a line thinner than a pixel covers its width, not more
        { 0.5f, 0.275f, 0.275f }, { 0.8f, 0.275f, 0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(talmo::ui::strokeCoverage(c.distance, c.halfWidth), c.coverage, 1e-5)
            << c.distance << " from a stroke of half-width " << c.halfWidth;
}

TEST(Glow, DistanceReachesRoundCapsAndJoints)
{
    // An L from (10, 10) to (30, 10) to (30, 30), at pixel scale 2.
    juce::Path path;
    path.startNewSubPath(10, 10);
    path.lineTo(30, 10);
    path.lineTo(30, 30);
    const juce::Rectangle<int> area(0, 0, 80, 80);
    const auto d = talmo::ui::distanceToPath(path, 2, area, 10);
    const auto at = [&](int x, int y) { return d[static_cast<size_t>(y * 80 + x)]; };
    EXPECT_NEAR(at(40, 20), 0.5f, 1e-4);                             // on the first leg
    EXPECT_NEAR(at(14, 20), std::hypot(5.5f, 0.5f), 1e-4);           // round cap before the start
    EXPECT_NEAR(at(64, 16), std::hypot(4.5f, 3.5f), 1e-4);           // round joint outside the corner
    EXPECT_NEAR(at(60, 75), 10.0f, 1e-4);                            // beyond the reach
}

TEST(Glow, FlashBrightensTheHalo)
{
    const auto haloAt = [](float flash) {
        FlatScreen screen(0, 100, 40);
        screen.flash = flash;
        juce::Image image(juce::Image::RGB, 100, 40, true);
        juce::Graphics g(image);
        juce::Path line;
        line.startNewSubPath(0, 20);
        line.lineTo(100, 20);
        screen.glowStroke(g, line, 2.0f);
        return image.getPixelAt(50, 28).getBlue();
    };
    EXPECT_GT(haloAt(1.0f), haloAt(0.0f));
}

struct Main : ::testing::Test
{
    Main() { display.setSize(364, 221); }
    talmo::ui::MainDisplay display;
};

TEST_F(Main, SpectrumPlacement)
{
    struct Case
    {
        float db, heightFraction;
    };
    // The straight fraction; the bend then moves it, so compare with bend at the same u.
    for (const auto c : { Case { 0, 0.44f }, Case { 6, 0.44f }, Case { -75, 0.96f }, Case { -80, 0.96f },
                          Case { -37.5f, 0.70f } })
        for (const int j : { 0, 100, 199 })
        {
            const float u = (j * 0.976f / 199 + 0.012f) * 2 - 1;
            const auto expected = display.bend(u, c.heightFraction * 2 - 1);
            const auto p = display.spectrumPoint(j, 200, c.db);
            EXPECT_NEAR(p.x, expected.x, 1e-3);
            EXPECT_NEAR(p.y, expected.y, 1e-3) << c.db << " dB, bin " << j;
        }
}

TEST_F(Main, FlatSpectrumIsDrawnAtItsHeight)
{
    display.setSpectrum(std::vector<float>(200, 0.0f));
    const auto image = talmo::test::paintOnBlack(display);
    const int x = 182;
    const int expectedY = juce::roundToInt(display.spectrumPoint(100, 200, 0).y - 0.5f);
    int brightestY = -1, brightest = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        if (const int level = image.getPixelAt(x, y).getRed(); level > brightest)
        {
            brightest = level;
            brightestY = y;
        }
    EXPECT_NEAR(brightestY, expectedY, 1);
    EXPECT_GT(brightest, 150);
    // The echo lies 3.5 pixels below, the shaded fill under it; nothing above the halo.
    EXPECT_GT(image.getPixelAt(x, expectedY + 30).getBlue(), 0);
    EXPECT_EQ(image.getPixelAt(x, expectedY - 20), juce::Colours::black);
    // The shade reaches the bottom edge, cut by the rounded screen outline in the corners.
    EXPECT_GT(image.getPixelAt(x, 218).getBlue(), 0);
    EXPECT_EQ(image.getPixelAt(2, 218), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(361, 218), juce::Colours::black);
}

TEST_F(Main, TwoSpectrumValuesDrawNothing)
{
    display.setSpectrum({ 0.0f, -10.0f });
    EXPECT_TRUE(talmo::test::isUniform(talmo::test::paintOnBlack(display)));
}

TEST_F(Main, PlayheadOnlyStrictlyInside)
{
    struct Case
    {
        float playhead;
        bool drawn;
        float x;
    };
    const Case cases[] = { { -1, false, 0 }, { 0, false, 0 }, { 1, false, 0 }, { 0.5f, true, 182 },
                           { 0.9f, true, 0 } };
    for (const auto& c : cases)
    {
        display.playhead = c.playhead;
        const auto line = display.playheadLine();
        EXPECT_EQ(line.has_value(), c.drawn) << c.playhead;
        const auto image = talmo::test::paintOnBlack(display);
        EXPECT_EQ(!talmo::test::isUniform(image), c.drawn) << c.playhead;
        if (line && c.x > 0)
        {
            EXPECT_FLOAT_EQ(line->getStartX(), c.x);
            EXPECT_GT(image.getPixelAt(182, 110).getBlue(), 0);
            EXPECT_LT(line->getStartY(), 0.0f); // reaches past the bent screen's edges
            EXPECT_GT(line->getEndY(), 221.0f);
        }
    }
}

TEST_F(Main, WaveformFillsTheUpperPart)
{
    std::vector<float> kick(57600);
    for (size_t i = 0; i < kick.size(); ++i)
        kick[i] = std::exp(-static_cast<float>(i) / 9000.0f) * std::sin(static_cast<float>(i) * 0.01f);
    display.setWaveform(kick);
    const auto image = talmo::test::paintOnBlack(display);
    const auto lit = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getRed() > 100;
        return n;
    };
    EXPECT_GT(lit(10, 130), 1000);
    EXPECT_EQ(lit(150, 221), 0); // the waveform band ends at 61 % of the height
}

TEST_F(Main, NonFiniteDataDrawsNothingRatherThanGarbage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> wave(1000, 0.5f);
    wave[500] = nan;
    std::vector<float> bins(200, -20.0f);
    bins[10] = std::numeric_limits<float>::infinity(); // sits at the 0 dB line: drawable
    bins[20] = nan;
    display.setWaveform(wave);
    display.setSpectrum(bins);
    EXPECT_TRUE(talmo::test::isUniform(talmo::test::paintOnBlack(display)));
    display.setSpectrum(std::vector<float>(200, -20.0f));
    EXPECT_FALSE(talmo::test::isUniform(talmo::test::paintOnBlack(display)));
}

TEST_F(Main, AnyButtonPressClicksOnce)
{
    int clicks = 0;
    display.onClick = [&] { ++clicks; };
    for (const auto button : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier,
                               juce::ModifierKeys::middleButtonModifier })
        display.mouseDown(talmo::test::mouseAt(display, { 10, 10 }, juce::ModifierKeys(button)));
    EXPECT_EQ(clicks, 3);
    bool self = false, children = false;
    display.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
}

TEST(LayerScope, OneLineOrABand)
{
    // Every column holds +e and -e: one line follows the maxima above the middle, a band fills both halves.
    std::vector<float> samples(4320);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i % 2 == 0 ? 1.0f : -1.0f) * std::exp(-static_cast<float>(i) / 3000.0f);
    const auto litBelowMiddle = [&](bool single) {
        talmo::ui::LayerScope scope;
        scope.setSize(105, 94);
        scope.setSingleTrace(single);
        scope.setSamples(samples);
        const auto image = talmo::test::paintOnBlack(scope);
        int n = 0;
        for (int y = 55; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getRed() > 150;
        return n;
    };
    EXPECT_EQ(litBelowMiddle(true), 0);
    EXPECT_GT(litBelowMiddle(false), 500);
}

TEST(LayerScope, RebuildsItsTraceOnlyForOtherSamples)
{
    // After each preview the panel repaints a scope only when setSamples says its samples changed; whatever
    // it says, the scope shows the samples it was given last.
    const auto decaying = [](float level, float length) {
        std::vector<float> s(2000);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = level * std::sin(0.05f * static_cast<float>(i)) * std::exp(-static_cast<float>(i) / length);
        return s;
    };
    struct Step
    {
        const char* what;
        std::vector<float> samples;
        bool changed;
    };
    const Step steps[] = {
        { "a kick", decaying(1, 600), true },
        { "the same kick again", decaying(1, 600), false },
        { "the same shape at half the level", decaying(0.5f, 600), true },
        { "a shorter kick", decaying(1, 150), true },
        { "nothing", {}, true },
        { "nothing again", {}, false },
        { "the kick once more", decaying(1, 600), true },
    };
    talmo::ui::LayerScope scope;
    scope.setSize(105, 94);
    for (const auto& step : steps)
    {
        EXPECT_EQ(scope.setSamples(step.samples), step.changed) << step.what;
        talmo::ui::LayerScope fresh;
        fresh.setSize(105, 94);
        fresh.setSamples(step.samples);
        EXPECT_EQ(talmo::test::unequalPixels(talmo::test::paintOnBlack(scope), talmo::test::paintOnBlack(fresh)), 0)
            << step.what;
    }
}

TEST(LayerScope, AFlashBrightensTheSameTraceAtTheNextPaint)
{
    talmo::ui::LayerScope scope;
    scope.setSize(105, 94);
    scope.setSingleTrace(true);
    scope.setSamples(std::vector<float>(500, 0.0f)); // a flat line across the middle
    const auto haloAt = [&](float flash) {
        scope.flash = flash;
        return talmo::test::paintOnBlack(scope).getPixelAt(52, 52).getBlue(); // halo, 5 pixels below the line
    };
    const int dark = haloAt(0);
    EXPECT_GT(dark, 0);
    EXPECT_GT(haloAt(0.85f), dark + 5);
    EXPECT_EQ(haloAt(0), dark);
}

TEST(LayerScope, EmptyDrawsNothingAndClicksFallThrough)
{
    talmo::ui::LayerScope scope;
    scope.setSize(105, 94);
    EXPECT_TRUE(talmo::test::isUniform(talmo::test::paintOnBlack(scope)));
    bool self = true, children = true;
    scope.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
}

} // namespace
