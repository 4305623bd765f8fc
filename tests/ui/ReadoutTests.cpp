// Lamps, glass overlays, the glowing read-out and the value pop-up.
#include "UiTestSupport.h"

#include "ui/Colours.h"
#include "ui/GlowText.h"
#include "ui/ImageLed.h"
#include "ui/Overlay.h"
#include "ui/ValuePopup.h"

#include <gtest/gtest.h>

namespace
{

// The picture is created uncleared because clear writes every pixel. It replaces rather than
// blends, so a translucent colour keeps its own alpha in the picture.
juce::Image solid(juce::Colour c)
{
    juce::Image image(juce::Image::ARGB, 8, 8, false);
    image.clear(image.getBounds(), c);
    return image;
}

// The level acts as the opacity of the lamp's picture: 0.5 of a red of 255 over black is 127.5.
// The tolerance of 1 leaves room for rounding in the blend.
TEST(ImageLed, FadesInWithItsLevel)
{
    struct Case
    {
        float level;
        int red; // of a red lamp over black
    };
    for (const auto c : { Case { 0, 0 }, Case { 0.5f, 128 }, Case { 1, 255 } })
    {
        talmo::ui::ImageLed led("led_ring05");
        // A plain red picture of one frame stands in for the lamp's own, so the red channel of a
        // pixel reads the level directly.
        led.strip = talmo::ui::Strip(solid(juce::Colours::red), 1, 1);
        led.setBounds(0, 0, 16, 16);
        led.level = c.level;
        const auto image = talmo::test::paintOnBlack(led);
        EXPECT_NEAR(image.getPixelAt(8, 8).getRed(), c.red, 1) << c.level;
    }
}

// The level is left as constructed, so this also holds the initial level to zero. Painting on a
// transparent ground shows even black or very faint drawing, which a black ground would hide; a
// uniform picture with one pixel at alpha 0 is transparent throughout.
TEST(ImageLed, AtZeroDrawsNothingAtAll)
{
    talmo::ui::ImageLed led("led_lamp");
    led.strip = talmo::ui::Strip(solid(juce::Colours::white), 1, 1);
    led.setBounds(0, 0, 16, 16);
    EXPECT_TRUE(talmo::test::isUniform(talmo::test::paintOnClear(led)));
    EXPECT_EQ(talmo::test::paintOnClear(led).getPixelAt(3, 3).getAlpha(), 0);
}

TEST(ImageLed, FollowsItsLevelFromPaintToPaintAtEachScale)
{
    // One lamp painted again and again as its level moves: each paint shows the level it has then.
    struct Step
    {
        float level;
        int red; // of a red lamp over black
    };
    // The level falls, reaches zero and rises again, so a picture kept from an earlier paint would
    // show the wrong red at some step. 0.25 x 255 = 63.75 gives the 64.
    const Step steps[] = { { 1, 255 }, { 0.5f, 128 }, { 0, 0 }, { 0.25f, 64 }, { 1, 255 } };
    for (const float scale : { 1.0f, 2.0f })
    {
        // A new lamp for each scale, but the same one for all steps, since the test is about what
        // one lamp carries from paint to paint.
        talmo::ui::ImageLed led("led_ring05");
        led.strip = talmo::ui::Strip(solid(juce::Colours::red), 1, 1);
        led.setBounds(0, 0, 16, 16);
        for (const auto& step : steps)
        {
            led.level = step.level;
            const auto image = talmo::test::paintOnBlack(led, scale);
            EXPECT_NEAR(image.getPixelAt(8, 8).getRed(), step.red, 1)
                << "level " << step.level << " at " << scale << "x";
        }
    }
}

TEST(Overlays, LetClicksThrough)
{
    // Both flags start true, so the first false has to come from the call. Each call writes both,
    // which lets one pair serve all four components.
    bool self = true, children = true;
    talmo::ui::ImageLed led("led_lamp");
    led.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    talmo::ui::Overlay glass("glass_main");
    glass.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    talmo::ui::GlowText text;
    text.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    talmo::ui::ValuePopup popup;
    popup.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
}

TEST(Overlay, DrawsItsPlateOpaque)
{
    talmo::ui::Overlay glass("glass_eq");
    // White at a quarter alpha over black gives 0.25 x 255, about 64. An opacity applied on top of
    // the plate's own alpha would make it darker.
    glass.strip = talmo::ui::Strip(solid(juce::Colours::white.withAlpha(0.25f)), 1, 1);
    glass.setBounds(0, 0, 16, 16);
    EXPECT_NEAR(talmo::test::paintOnBlack(glass).getPixelAt(8, 8).getRed(), 64, 1); // the plate's own alpha only
}

TEST(GlowText, HotIsBrighterThanCold)
{
    EXPECT_EQ(talmo::ui::GlowText::baseColour(true), talmo::ui::col::led);
    const auto cold = talmo::ui::GlowText::baseColour(false);
    EXPECT_NEAR(cold.getBrightness(), 0.55f * talmo::ui::col::led.getBrightness(), 0.01f);
    EXPECT_NEAR(cold.getHue(), talmo::ui::col::led.getHue(), 0.01f);

    // Takes the largest blue value in the whole picture, so the test does not depend on where the
    // glyphs fall. The cast to int gives std::max two arguments of one type.
    const auto brightest = [](bool hot) {
        talmo::ui::GlowText text;
        text.setBounds(0, 0, 150, 25);
        text.text = "+1.3 dB";
        text.hot = hot;
        const auto image = talmo::test::paintOnBlack(text);
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = std::max(best, static_cast<int>(image.getPixelAt(x, y).getBlue()));
        return best;
    };
    EXPECT_GT(brightest(false), 100);
    // The margin of 60 asks for a difference that is plain to see, not just one of rounding.
    EXPECT_GT(brightest(true), brightest(false) + 60);
}

// The body is the size less 1 on each side, and the shadow is the body 2 lower. The title takes
// 0.45 of the body's height (15.3 of 34), also moved down 2; the value takes the other 18.7 from 1
// + 15.3 = 16.3 to the body's bottom at 35. At 1 x 1 the body's size stops at 0 instead of going
// to -1.
TEST(ValuePopup, Rectangles)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> body, shadow, title, value;
    };
    const Case cases[] = {
        { 118, 36, { 1, 1, 116, 34 }, { 1, 3, 116, 34 }, { 1, 3, 116, 15.3f }, { 1, 16.3f, 116, 18.7f } },
        { 1, 1, { 1, 1, 0, 0 }, { 1, 3, 0, 0 }, { 1, 3, 0, 0 }, { 1, 1, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto layout = talmo::ui::ValuePopup::layoutFor(c.w, c.h);
        for (const auto& [got, want] : { std::pair { layout.body, c.body }, std::pair { layout.shadow, c.shadow },
                                         std::pair { layout.title, c.title }, std::pair { layout.value, c.value } })
        {
            EXPECT_NEAR(got.getX(), want.getX(), 1e-4);
            EXPECT_NEAR(got.getY(), want.getY(), 1e-4);
            EXPECT_NEAR(got.getWidth(), want.getWidth(), 1e-4);
            EXPECT_NEAR(got.getHeight(), want.getHeight(), 1e-4);
        }
    }
}

TEST(ValuePopup, PaintsBodyBorderAndText)
{
    talmo::ui::ValuePopup popup;
    popup.setSize(118, 36);
    popup.title = "L1 TUNE";
    popup.value = "-3.0 st";
    const auto image = talmo::test::paintOnBlack(popup);
    const auto body = image.getPixelAt(5, 20); // left of the centred text
    // The background is painted at alpha 0xf0, so over black its blue is scaled by 240 / 255.
    EXPECT_NEAR(body.getBlue(), talmo::ui::col::popupBg.getBlue() * 0xf0 / 255, 2);
    // The body starts at y = 1, so this is its top edge, halfway along the width of 118.
    EXPECT_GT(image.getPixelAt(59, 1).getBlue(), 0x60); // the blue border on the top edge
    bool text = false;
    // Row 25 runs through the middle of the value's rectangle, which spans 16.3 to 35. One bright
    // pixel is enough, as the exact glyph positions depend on the font.
    for (int x = 30; x < 90; ++x)
        text = text || image.getPixelAt(x, 25).getBlue() > 0xa0;
    EXPECT_TRUE(text);
}

} // namespace
