// A screen painted with the panel's picture behind it and its glass over it: the same pixels as the panel, the
// screen and a glass overlay painted one over the other, and drawn again only for a new drawing.
#include "UiTestSupport.h"

#include "ui/LayerScope.h"
#include "ui/Overlay.h"
#include "ui/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
/** A panel that lays a patterned picture under its children as the editor's panel lays its own: resampled once
    per scale, then one picture pixel on each physical pixel. */
class Backdrop : public juce::Component
{
public:
    Backdrop() { setSize(64, 40); }

    const juce::Image& at(float scale)
    {
        auto& image = pictures[scale];
        if (!image.isValid())
        {
            image = juce::Image(juce::Image::RGB, juce::roundToInt(64 * scale), juce::roundToInt(40 * scale), false);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>(x * 7 + y), static_cast<juce::uint8>(y * 5),
                                                        static_cast<juce::uint8>((x * y) % 251)));
        }
        return image;
    }

    void paint(juce::Graphics& g) override
    {
        const auto& picture = at(g.getInternalContext().getPhysicalPixelScaleFactor());
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed(picture, juce::AffineTransform::scale(64.0f / static_cast<float>(picture.getWidth()),
                                                                     40.0f / static_cast<float>(picture.getHeight())));
    }

private:
    std::map<float, juce::Image> pictures;
};

/** A screen whose drawing, a disc as bright as `level`, counts how often it is drawn. */
class Disc : public talmo::ui::Screen
{
public:
    Disc() : Screen(0.1f) {}

    float level = 0.5f;
    int drawn = 0;

private:
    talmo::ui::ScreenPicture::Key prepareDrawing() override { return { level }; }
    void paintDrawing(juce::Graphics& g) override
    {
        ++drawn;
        g.setColour(juce::Colours::cyan.withAlpha(level));
        g.fillEllipse(getLocalBounds().toFloat().reduced(3.3f));
    }
};

/** A glass plate: white haze, denser towards the bottom right. */
talmo::ui::Strip glassPlate()
{
    juce::Image plate(juce::Image::ARGB, 64, 48, true);
    for (int y = 0; y < plate.getHeight(); ++y)
        for (int x = 0; x < plate.getWidth(); ++x)
            plate.setPixelAt(x, y, juce::Colours::white.withAlpha(static_cast<juce::uint8>(x + 2 * y)));
    return { plate, 1, 1 };
}

/** A screen in a panel that it paints with its surroundings, beside the same screen alone in another panel
    under a glass overlay, as the editor laid them before screens painted their own. */
struct Side
{
    Side(juce::Rectangle<int> bounds, talmo::ui::Screen& screen, talmo::ui::Screen& alone)
    {
        auto& [panel, reference] = panels;
        panel.addAndMakeVisible(screen);
        screen.setBounds(bounds);
        screen.setSurroundings([&p = panel](float scale) -> const juce::Image& { return p.at(scale); }, glassPlate());
        reference.addAndMakeVisible(alone);
        alone.setBounds(bounds);
        glass.strip = glassPlate();
        glass.setBufferedToImage(true);
        reference.addAndMakeVisible(glass);
        glass.setBounds(bounds);
    }

    std::pair<Backdrop, Backdrop> panels;
    talmo::ui::Overlay glass { "" };
};

TEST(ScreenPicture, ShowsWhatThePanelTheScreenAndAGlassOverlayShowAndDrawsOnlyANewDrawing)
{
    const juce::Rectangle<int> bounds(11, 7, 32, 24);
    Disc screen, alone;
    Side by(bounds, screen, alone);
    auto& [panel, reference] = by.panels;

    struct Step
    {
        const char* what;
        float scale, level;
        bool drawnAgain;
    };
    const Step steps[] = {
        { "the first paint", 2, 0.5f, true },
        { "again, nothing changed", 2, 0.5f, false },
        { "a brighter disc", 2, 0.9f, true },
        { "at another scale", 1, 0.9f, true },
        { "at that scale again", 1, 0.9f, false },
        { "at a scale where the screen covers parts of pixels, laid out apart", 1.5f, 0.9f, true },
        { "and apart again", 1.5f, 0.9f, true },
        { "back at the first scale", 2, 0.9f, true },
    };
    for (const auto& step : steps)
    {
        screen.level = alone.level = step.level;
        const int before = screen.drawn;
        const auto shown = talmo::test::paintOnBlack(panel, step.scale);
        EXPECT_EQ(screen.drawn > before, step.drawnAgain) << step.what;
        EXPECT_EQ(talmo::test::unequalPixels(shown, talmo::test::paintOnBlack(reference, step.scale)), 0) << step.what;
    }
    EXPECT_TRUE(screen.isOpaque());
}

TEST(ScreenPicture, AGlowBlendedIntoThePictureIsTheGlowDrawnOverThePanel)
{
    // A layer scope's glow goes straight into the screen's picture; drawn through the framework over the panel
    // with the glass overlaid it shows the same pixels, flashing or not.
    const juce::Rectangle<int> bounds(9, 5, 40, 30);
    std::vector<float> samples(900);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(0.07f * static_cast<float>(i)) * std::exp(-static_cast<float>(i) / 300.0f);
    talmo::ui::LayerScope scope, alone;
    for (auto* s : { &scope, &alone })
        s->setSamples(samples);
    Side by(bounds, scope, alone);
    auto& [panel, reference] = by.panels;
    for (const float flash : { 0.0f, 0.8f })
        for (const float scale : { 1.0f, 2.0f, 1.5f })
        {
            scope.flash = alone.flash = flash;
            EXPECT_EQ(talmo::test::unequalPixels(talmo::test::paintOnBlack(panel, scale),
                                                 talmo::test::paintOnBlack(reference, scale)),
                      0)
                << "flash " << flash << " at " << scale << "x";
        }
}
} // namespace
