// Film-strip frames and knobs, painted into pictures and read back.
#include "UiTestSupport.h"

#include "ui/Colours.h"
#include "ui/Knob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using talmo::test::frameColour;
using talmo::test::frameGrid;
using talmo::test::frameOfPixel;
using talmo::ui::Knob;
using talmo::ui::Strip;

// Paints one frame over the whole of a black 8 x 8 picture and reads the middle pixel back.
// frameOfPixel turns that colour into a frame index, so the strip has to hold a picture made by
// frameGrid with the same number of frames.
int frameDrawn(const Strip& strip, int frame)
{
    juce::Image target(juce::Image::RGB, 8, 8, true);
    juce::Graphics g(target);
    strip.draw(g, frame, { 0, 0, 8, 8 }, 1.0f);
    return frameOfPixel(target.getPixelAt(4, 4), strip.frames);
}

TEST(Strip, DrawsTheFrameAskedForClamped)
{
    const Strip selector(frameGrid(4, 4, 10, 10), 4, 4);
    const Strip twoRows(frameGrid(6, 4, 10, 10), 6, 4); // last row half full
    struct Case
    {
        // Held by reference, so both strips must be declared before the table and outlive it.
        const Strip& strip;
        int asked, drawn;
    };
    // The limit is the last frame, not the last cell of the grid: twoRows has 4 x 2 = 8 cells but
    // 6 frames, so 9 gives 5 rather than 7.
    const Case cases[] = {
        { selector, 0, 0 }, { selector, 2, 2 }, { selector, 3, 3 }, { selector, 7, 3 }, { selector, -1, 0 },
        { twoRows, 4, 4 },  { twoRows, 5, 5 },  { twoRows, 9, 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameDrawn(c.strip, c.asked), c.drawn) << c.asked;
}

// Frames run along the rows. With 18 columns, frame 19 is column 19 % 18 = 1 of row 19 / 18 = 1,
// and frame 71 is column 17 of row 3. The last check goes through draw, so cell and drawing have
// to agree.
TEST(Strip, MasterFrame19IsTheSecondRowsSecondCell)
{
    const Strip master(frameGrid(72, 18, 220, 220), 72, 18);
    EXPECT_EQ(master.cell(19), juce::Rectangle<int>(220, 220, 220, 220));
    EXPECT_EQ(master.cell(71), juce::Rectangle<int>(17 * 220, 3 * 220, 220, 220));
    EXPECT_EQ(frameDrawn(master, 19), 19);
}

TEST(Strip, WithoutPictureDrawsNothingAndOpacityIsRestored)
{
    juce::Image target(juce::Image::RGB, 8, 8, true);
    juce::Graphics g(target);
    Strip().draw(g, 0, { 0, 0, 8, 8 }, 1.0f);
    EXPECT_TRUE(talmo::test::isUniform(target));

    // Half opacity over black must leave the frame's green below its full value. The white fill
    // uses the same Graphics straight after, so an opacity left behind in the context would turn
    // it grey.
    Strip(frameGrid(1, 1, 4, 4), 1, 1).draw(g, 0, { 0, 0, 4, 4 }, 0.5f);
    g.setColour(juce::Colours::white);
    g.fillRect(4, 4, 4, 4);
    EXPECT_EQ(target.getPixelAt(6, 6), juce::Colours::white); // opaque again after the half-faded frame
    EXPECT_LT(target.getPixelAt(1, 1).getGreen(), frameColour(0).getGreen());
}

TEST(Strip, AnEmptyNameKeepsOneFrameInOneColumn)
{
    const Strip none("");
    EXPECT_FALSE(none.image.isValid());
    EXPECT_EQ(none.frames, 1);
    EXPECT_EQ(none.columns, 1);
    const Strip master("master"); // the grid comes from the placement row, picture or not
    EXPECT_EQ(master.frames, 72);
    EXPECT_EQ(master.columns, 18);
}

// Sets the knob's bounds itself, overwriting any the caller gave. Strip, range, skew and value
// must be in place before the call, because the picture is painted here and the middle pixel is
// decoded with the strip's own frame count.
int frameShown(Knob& knob)
{
    knob.setBounds(0, 0, 20, 20);
    const auto image = talmo::test::paintOnBlack(knob);
    return frameOfPixel(image.getPixelAt(10, 10), knob.strip.frames);
}

// A selector's frame comes from its position, not from its skewed proportion. At skew 3, position
// 1 has the proportion (1/3)^3 = 0.04, which over three steps would round to frame 0 instead of 1.
TEST(Knob, SelectorShowsItsPositionWhateverTheSkew)
{
    for (const double skew : { 1.0, 0.3, 3.0 })
        for (int position = 0; position < 4; ++position)
        {
            Knob knob(21, "mode");
            // The painted grid replaces whatever the name loaded, so that each frame has a colour
            // that can be decoded.
            knob.strip = Strip(frameGrid(4, 4, 10, 10), 4, 4);
            knob.setRange(0, 3, 1);
            knob.setSkewFactor(skew);
            knob.setValue(position, juce::dontSendNotification);
            EXPECT_EQ(frameShown(knob), position) << "skew " << skew;
        }
}

TEST(Knob, FilmStripShowsTheProportionOfItsRange)
{
    struct Case
    {
        double value, skew;
        int frame;
    };
    const Case cases[] = {
        { 0.0, 1.0, 0 },  { 1.0, 1.0, 71 }, { 0.5, 1.0, 36 }, // 35.5 rounds up
        { 0.25, 1.0, 18 }, { 0.25, 0.5, 36 },                  // the skew changes the proportion
        { -1.0, 1.0, 0 },  { 7.0, 1.0, 71 },                   // limited by the range
    };
    for (const auto& c : cases)
    {
        Knob knob(46.2f, "master");
        knob.strip = Strip(frameGrid(72, 18, 4, 4), 72, 18);
        knob.setRange(0, 1);
        knob.setSkewFactor(c.skew);
        knob.setValue(c.value, juce::dontSendNotification);
        EXPECT_EQ(frameShown(knob), c.frame) << c.value << " skew " << c.skew;
    }
}

TEST(Knob, DrawnPointerSweepsFromMinimumToMaximum)
{
    struct Case
    {
        double value;
        float angle; // clockwise from straight up
    };
    for (const auto c : { Case { 0.0, -2.36f }, Case { 1.0, 2.36f }, Case { 0.5, 0.0f } })
    {
        // With an empty name there is no film strip, so the knob draws its pointer.
        Knob knob(19, {});
        knob.setRange(0, 1);
        knob.setBounds(0, 0, 50, 50);
        knob.setValue(c.value, juce::dontSendNotification);
        const auto line = knob.pointer();
        const float length = 0.72f * 19;
        // Screen y grows downwards, hence the minus: angle 0 points up. The maximum, 2.36, gives
        // about (0.70, 0.71), to the lower right, and the minimum is its mirror image at the lower
        // left.
        const juce::Point<float> direction { std::sin(c.angle), -std::cos(c.angle) };
        EXPECT_NEAR(line.outer.x, 25 + 0.97f * length * direction.x, 1e-4) << c.value;
        EXPECT_NEAR(line.outer.y, 25 + 0.97f * length * direction.y, 1e-4) << c.value;
        EXPECT_NEAR(line.inner.getDistanceFrom({ 25, 25 }), 0.15f * length, 1e-4);

        // The pointer colour shows near the tip, and nowhere near the opposite end of the sweep.
        const auto image = talmo::test::paintOnBlack(knob);
        // Four fifths of the way from the inner to the outer end, which keeps the sample off the
        // line's very end. At the maximum this is about (32.8, 32.8), and its mirror across x = 25
        // is about (17.2, 32.8).
        const auto nearTip = line.inner + (line.outer - line.inner) * 0.8f;
        const auto mirrored = juce::Point<float>(50 - nearTip.x, nearTip.y);
        EXPECT_GT(image.getPixelAt(juce::roundToInt(nearTip.x), juce::roundToInt(nearTip.y)).getBrightness(), 0.5f);
        // At the middle value the pointer stands upright on the mirror axis, so the mirrored point
        // is the tip itself and cannot be black.
        if (c.value != 0.5)
        {
            EXPECT_EQ(image.getPixelAt(juce::roundToInt(mirrored.x), juce::roundToInt(mirrored.y)),
                      juce::Colours::black);
        }
    }
}

TEST(Knob, PointerThicknessFollowsTheRadiusWithinLimits)
{
    struct Case
    {
        float radius, thickness;
    };
    for (const auto c : { Case { 19, 1.52f }, Case { 7.5f, 1.1f }, Case { 40, 2.5f }, Case { 20.5f, 1.64f } })
    {
        Knob knob(c.radius, {});
        EXPECT_NEAR(knob.pointer().thickness, c.thickness, 1e-6) << c.radius;
    }
}

TEST(Knob, FilmStripWithoutPictureDrawsThePointer)
{
    Knob knob(21, "no_such_strip");
    knob.setRange(0, 1);
    knob.setBounds(0, 0, 55, 55);
    EXPECT_FALSE(talmo::test::isUniform(talmo::test::paintOnBlack(knob)));
    EXPECT_EQ(knob.getMouseDragSensitivity(), 260); // the name decides, not the picture
    EXPECT_EQ(Knob(19, {}).getMouseDragSensitivity(), 190);
}

// The reach is 1.15 x 19 = 21.85, measured from the whole pixel coordinates. (46, 25) is 21 away
// and (47, 25) is 22; on the diagonal (40, 40) is 21.2 away and (41, 41) is 22.6. Measuring from
// pixel centres would let (25, 3) in, at 21.5.
TEST(Knob, HitsOnlyInsideItsCircle)
{
    Knob knob(19, {}); // reach 21.85 around (25, 25)
    knob.setBounds(0, 0, 50, 50);
    struct Case
    {
        int x, y;
        bool inside;
    };
    const Case cases[] = { { 25, 25, true }, { 46, 25, true }, { 47, 25, false }, { 25, 4, true },  { 25, 3, false },
                           { 40, 40, true }, { 41, 41, false }, { 0, 0, false },  { 49, 49, false } };
    for (const auto& c : cases)
        EXPECT_EQ(knob.hitTest(c.x, c.y), c.inside) << c.x << "," << c.y;
}

} // namespace
