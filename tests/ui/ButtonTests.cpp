// Two-state buttons and hot-spots.
#include "UiTestSupport.h"

#include "ui/HotSpot.h"
#include "ui/Images.h"
#include "ui/StateButton.h"
#include "ui/AbControl.h"

#include <gtest/gtest.h>

namespace
{
using talmo::test::frameGrid;
using talmo::test::frameOfPixel;
using talmo::test::mouseAt;

// The frame is the exclusive or of the two flags: a lever that is on and inverted shows frame 0,
// just like one that is off and not inverted.
TEST(StateButton, ShowsFrameOneWhenItsStateDiffersFromInverted)
{
    struct Case
    {
        bool on, inverted;
        int frame;
    };
    const Case cases[] = { { false, false, 0 }, { true, false, 1 }, { false, true, 1 }, { true, true, 0 } };
    for (const auto& c : cases)
    {
        talmo::ui::StateButton button("lever", c.inverted);
        // A generated grid takes the place of the named picture, so the colour of a single pixel
        // tells which frame was drawn.
        button.strip = talmo::ui::Strip(frameGrid(2, 2, 10, 10), 2, 2);
        button.setBounds(0, 0, 20, 20);
        button.setToggleState(c.on, juce::dontSendNotification);
        const auto image = talmo::test::paintOnBlack(button);
        EXPECT_EQ(frameOfPixel(image.getPixelAt(10, 10), 2), c.frame) << c.on << " inverted " << c.inverted;
    }
}

TEST(StateButton, ClickingToggles)
{
    talmo::ui::StateButton button("mute1", false);
    EXPECT_EQ(button.getName(), "mute1");
    // No strip is assigned in this test, so the two frames come from the name given to the
    // constructor.
    EXPECT_EQ(button.strip.frames, 2); // the placement row's grid
    EXPECT_TRUE(button.getClickingTogglesState());
}

// Compares the painted control with both frames of each key's picture: it has to match the
// expected one and be clearly unlike the other.
TEST(AbSwitch, EachKeyShowsItsPictureLitWhileItsSoundPlays)
{
    struct Case
    {
        bool bPlays;
        int frameOfA, frameOfB; // 0 unlit, 1 lit
    };
    constexpr int s = talmo::ui::layout::kImageScale;
    const auto& ab = talmo::ui::layout::abSwitch;
    for (const auto c : { Case { false, 1, 0 }, Case { true, 0, 1 } })
    {
        talmo::ui::AbControl keys;
        keys.setBounds(0, 0, static_cast<int>(ab.w), static_cast<int>(ab.h));
        keys.setActive(c.bPlays);
        // Painting at the image scale puts one picture pixel on one screen pixel, so the frames
        // can be compared without resampling.
        const auto image = talmo::test::paintOnBlack(keys, static_cast<float>(s));
        for (const auto& [name, frame] : { std::pair { "ab_a", c.frameOfA }, std::pair { "ab_b", c.frameOfB } })
        {
            SCOPED_TRACE(juce::String(name) + (c.bPlays ? " while B plays" : " while A plays"));
            const auto* row = talmo::ui::Images::asset(name);
            // The pointer is read in the lambda below, so a missing row has to end the test here.
            ASSERT_NE(row, nullptr);
            const talmo::ui::Strip strip(name);
            // The mean difference from each frame of the key's picture, over the key's place.
            const auto differenceFrom = [&](int f) {
                const auto cell = strip.cell(f);
                // The row's place is in layout units of the whole panel; taking off the control's
                // corner and multiplying by the scale gives pixels of the painted image. An offset
                // of 12 units at a scale of 2 would start at pixel 24.
                const int x0 = static_cast<int>(row->x - ab.x) * s, y0 = static_cast<int>(row->y - ab.y) * s;
                double sum = 0;
                for (int y = 0; y < cell.getHeight(); ++y)
                    for (int x = 0; x < cell.getWidth(); ++x)
                    {
                        const auto shown = image.getPixelAt(x0 + x, y0 + y);
                        const auto made = strip.image.getPixelAt(cell.getX() + x, cell.getY() + y);
                        sum += std::abs(shown.getBrightness() - made.getBrightness());
                    }
                // Brightness runs from 0 to 1, so the mean does too, and the limits below do not
                // depend on the size of the key.
                return sum / (cell.getWidth() * cell.getHeight());
            };
            EXPECT_LT(differenceFrom(frame), 0.01);
            // Without this check, two frames that look alike would let the test pass whichever one
            // was drawn.
            EXPECT_GT(differenceFrom(1 - frame), 0.05) << "the two frames differ where the key is";
        }
    }
}

// A hot-spot of 40 by 20 whose callbacks record into the fixture. Each test gets a new fixture,
// but rows within one test share the counters and have to clear them.
struct Spot : ::testing::Test
{
    Spot()
    {
        spot.setBounds(0, 0, 40, 20);
        spot.onClick = [this] { ++clicks; };
        spot.onWheel = [this](int step) { steps.push_back(step); };
    }

    talmo::ui::HotSpot spot;
    int clicks = 0;
    std::vector<int> steps;
};

TEST_F(Spot, ClicksOnlyWhenReleasedInside)
{
    struct Case
    {
        juce::Point<float> release;
        int clicks;
    };
    // The right and bottom edges are exclusive: (39, 19) is the last point inside, while x = 45
    // and y = -1 are outside.
    for (const auto c : { Case { { 10, 10 }, 1 }, Case { { 39, 19 }, 1 }, Case { { 45, 10 }, 0 }, Case { { 10, -1 }, 0 } })
    {
        clicks = 0;
        spot.mouseDown(mouseAt(spot, { 10, 10 }));
        EXPECT_TRUE(spot.pressed);
        spot.mouseUp(mouseAt(spot, c.release));
        // A release outside gives no click but still has to end the press, or the spot would stay
        // drawn as pressed.
        EXPECT_FALSE(spot.pressed);
        EXPECT_EQ(clicks, c.clicks) << c.release.x << "," << c.release.y;
    }
}

TEST_F(Spot, WheelDownStepsForwardUpBackHorizontalNot)
{
    struct Case
    {
        float dx, dy;
        std::vector<int> steps;
    };
    // The sign of the vertical movement decides and its size does not: -0.1 gives one step of +1
    // and 0.25 one step of -1. A purely horizontal or zero movement sends no step at all, not a
    // step of 0.
    const Case cases[] = { { 0, -0.1f, { +1 } }, { 0, 0.25f, { -1 } }, { 0.3f, 0, {} }, { 0, 0, {} } };
    for (const auto& c : cases)
    {
        steps.clear();
        spot.mouseWheelMove(mouseAt(spot, { 5, 5 }), { c.dx, c.dy, false, false, false });
        EXPECT_EQ(steps, c.steps) << c.dx << "," << c.dy;
    }
}

TEST_F(Spot, EmptyCallbacksAreSkipped)
{
    // The fixture's spot has both callbacks set, so a separate one is needed. Calling an empty
    // std::function would throw, which would fail the test.
    talmo::ui::HotSpot bare;
    bare.setBounds(0, 0, 10, 10);
    bare.mouseDown(mouseAt(bare, { 5, 5 }));
    bare.mouseUp(mouseAt(bare, { 5, 5 }));
    bare.mouseWheelMove(mouseAt(bare, { 5, 5 }), { 0, 1, false, false, false });
    EXPECT_FALSE(bare.pressed);
}

TEST_F(Spot, TintsBlueOnHoverDarkerWhenPressedNothingOtherwise)
{
    EXPECT_EQ(spot.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    // Paints over mid grey, where red and blue are equal, so blue minus red afterwards measures
    // the tint alone. Each call uses a new image, so tints do not add up between checks.
    const auto over = [this](juce::Point<int> at) {
        juce::Image image(juce::Image::RGB, 40, 20, false);
        image.clear(image.getBounds(), juce::Colour(0xff808080));
        juce::Graphics g(image);
        spot.paintEntireComponent(g, false);
        return image.getPixelAt(at.x, at.y);
    };
    const juce::Point<int> middle { 20, 10 }, edge { 0, 10 };
    EXPECT_EQ(over(middle), juce::Colour(0xff808080));
    spot.mouseEnter(mouseAt(spot, { 5, 5 }));
    // Towards the LED blue: bluer than grey inside, and clearly so along the edge.
    EXPECT_GT(over(middle).getBlue() - over(middle).getRed(), 20);
    EXPECT_GT(over(edge).getBlue() - over(edge).getRed(), 60);
    spot.mouseDown(mouseAt(spot, { 5, 5 }));
    // Brightness is the largest of the three channels, so a tint that only adds blue could not
    // bring it below the grey's. The pointer is still over the spot here.
    EXPECT_LT(over(middle).getBrightness(), juce::Colour(0xff808080).getBrightness()); // pressed wins over hover
    spot.mouseUp(mouseAt(spot, { 5, 5 }));
    spot.mouseExit(mouseAt(spot, { 50, 5 }));
    // Both states have to be cleared, the press by the release and the hover by the exit, before
    // the background shows unchanged again.
    EXPECT_EQ(over(middle), juce::Colour(0xff808080));
}

} // namespace
