// The EQ screen: the response it draws (against the engine's band design at 48 kHz) and band drags.
#include "UiTestSupport.h"

#include "ui/Colours.h"
#include "ui/EqDisplay.h"
#include "ui/EqResponse.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace
{
using talmo::test::mouseAt;
using talmo::ui::EqDisplay;
using talmo::ui::EqResponse;

TEST(EqResponse, EachBandAtItsCentre)
{
    // Peaks reach their gain at the centre; shelves are half-way there at theirs.
    struct Case
    {
        int band;
        float gain, centreDb;
    };
    // Bands 0 and 3 are the shelves, so half the gain is expected there: -12 gives -6. Bands 1 and
    // 2 are the peaks and give it in full.
    const Case cases[] = { { 0, 6, 3 }, { 0, -12, -6 }, { 1, 6, 6 }, { 1, -12, -12 },
                           { 2, 9, 9 }, { 2, -3, -3 },  { 3, 12, 6 }, { 3, -8, -4 } };
    const double centres[] = { 80, 320, 2800, 9000 };
    for (const auto& c : cases)
    {
        float gains[4] = { 0, 0, 0, 0 };
        gains[c.band] = c.gain;
        EXPECT_NEAR(EqResponse(gains).db(centres[c.band]), c.centreDb, 0.05) << c.band << " " << c.gain;
    }
}

// Filters in series multiply their magnitudes, so their decibels add. Each band is measured alone
// with the others at 0, and the sum has to equal the response with all four set, between the
// centres and at both ends of the range as well.
TEST(EqResponse, BandsAddUpInDecibels)
{
    const float gains[4] = { 6, -4, 3, -8 };
    for (const double hz : { 20.0, 80.0, 320.0, 1000.0, 2800.0, 9000.0, 20000.0 })
    {
        double sum = 0;
        for (int band = 0; band < 4; ++band)
        {
            float one[4] = { 0, 0, 0, 0 };
            one[band] = gains[band];
            sum += EqResponse(one).db(hz);
        }
        EXPECT_NEAR(EqResponse(gains).db(hz), sum, 1e-3) << hz;
    }
    const float flat[4] = { 0, 0, 0, 0 };
    EXPECT_NEAR(EqResponse(flat).db(1234.0), 0.0, 1e-4);
}

// A display of 177 by 92 without a response until a test sets one. The pixel numbers in the tests
// below follow from this size.
struct Eq : ::testing::Test
{
    Eq()
    {
        display.setSize(177, 92);
        display.onBandChange = [this](int band, float gain) { changes.push_back({ band, gain }); };
    }

    void setGains(std::array<float, 4> g)
    {
        gains = g;
        // The function reads the gains when it is called, not when it is set, so a later change of
        // gains alters what it returns although the display still holds the same function.
        display.response = [this](double hz) { return EqResponse(gains.data()).db(hz); };
    }

    /** The brightest row of a pixel column. */
    static int brightestRow(const juce::Image& image, int x)
    {
        // Starting from -1 makes an all-black column give row 0, and only an image without rows
        // gives -1. Among equal rows the topmost wins, because a later one has to be brighter.
        int row = -1, best = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (const int r = image.getPixelAt(x, y).getRed(); r > best)
            {
                best = r;
                row = y;
            }
        return row;
    }

    EqDisplay display;
    std::array<float, 4> gains {};
    std::vector<std::pair<int, float>> changes;
};

TEST_F(Eq, CurvePassesThroughTheSummedGainsAtEachBandCentre)
{
    setGains({ 9, -6, 4, -10 });
    const auto image = talmo::test::paintOnBlack(display);
    const EqResponse eq(gains.data());
    for (int band = 0; band < 4; ++band)
    {
        const double hz = display.bandHz[static_cast<size_t>(band)];
        const auto p = display.curvePoint(hz, eq.db(hz));
        // Pixel n covers n to n + 1 with its centre at n + 0.5, so half a pixel comes off a curve
        // coordinate to get the index of the pixel it falls on.
        EXPECT_EQ(image.getPixelAt(juce::roundToInt(p.x - 0.5f), juce::roundToInt(p.y - 0.5f)), talmo::ui::col::traceCore)
            << "band " << band;
    }
    // Between the bands, the curve alone: 632 Hz lies at the middle column.
    const auto p = display.curvePoint(632.4555, eq.db(632.4555));
    EXPECT_NEAR(brightestRow(image, juce::roundToInt(p.x - 0.5f)), p.y - 0.5f, 1.0f);
}

TEST_F(Eq, FlatEqIsAStraightLineAtHalfHeight)
{
    setGains({ 0, 0, 0, 0 });
    const auto image = talmo::test::paintOnBlack(display);
    // The line's centre is at y = 46, half of 92, which is 45.5 as a pixel index. It falls between
    // two rows, so the tolerance accepts either 45 or 46.
    for (const int x : { 20, 60, 100, 150 })
        EXPECT_NEAR(brightestRow(image, x), 45.5f, 0.6f) << x;
}

TEST_F(Eq, ANewResponseRedrawsTheCurve)
{
    setGains({ 0, 0, 0, 0 });
    // Painted once with the flat gains so that the display has an old curve it could wrongly show
    // again.
    talmo::test::paintOnBlack(display);
    setGains({ 0, 12, 0, 0 }); // what the panel's next preview brings
    const auto image = talmo::test::paintOnBlack(display);
    const auto p = display.curvePoint(632.4555, EqResponse(gains.data()).db(632.4555)); // between the dots
    // A flat curve lies at y = 46, so this makes sure the expected point is far enough away for
    // the old curve to fail the next check.
    EXPECT_LT(p.y, 40.0f);
    EXPECT_NEAR(brightestRow(image, juce::roundToInt(p.x - 0.5f)), p.y - 0.5f, 1.0f);
}

TEST_F(Eq, ANewPreviewRebuildsTheCurveOnlyForOtherGains)
{
    // Every preview tells the display that the response may have changed; the curve is built again (a call
    // of the response for each of its columns) only when a gain differs, and the display always shows the
    // gains it was given last.
    struct Step
    {
        const char* what;
        std::array<float, 4> gains;
        bool rebuilt;
    };
    const Step steps[] = {
        { "the first gains", { 3, 0, -2, 0 }, true },
        { "the same gains again", { 3, 0, -2, 0 }, false },
        { "the low band a tenth of a decibel up", { 3.1f, 0, -2, 0 }, true },
        { "every band moved", { -6, 4, 5, 9 }, true },
        { "those once more", { -6, 4, 5, 9 }, false },
        { "back to the first", { 3, 0, -2, 0 }, true },
    };
    int calls = 0;
    display.response = [this, &calls](double hz) {
        // Counting the calls of the response shows from outside whether the curve was built again.
        ++calls;
        return EqResponse(gains.data()).db(hz);
    };
    for (const auto& step : steps)
    {
        gains = step.gains;
        calls = 0;
        // Only the gains behind the function have changed, so this call is what tells the display
        // to look again.
        display.responseChanged();
        const auto shown = talmo::test::paintOnBlack(display);
        // Painting may ask for the response at the bands even when the curve is kept, so up to two
        // calls per band do not count as a rebuild. Asking for every column goes well past that.
        EXPECT_EQ(calls > 2 * EqDisplay::kBands, step.rebuilt) << step.what << ": " << calls << " calls";

        // A new display has no earlier curve to reuse, so equal pixels prove that the kept or
        // rebuilt one matches the gains of this step.
        EqDisplay fresh;
        fresh.setSize(display.getWidth(), display.getHeight());
        fresh.response = [&step](double hz) { return EqResponse(step.gains.data()).db(hz); };
        EXPECT_EQ(talmo::test::unequalPixels(shown, talmo::test::paintOnBlack(fresh)), 0) << step.what;
    }
}

TEST_F(Eq, ANonFiniteResponseDrawsNothing)
{
    // Frequencies up to 1000 Hz still give a valid 0 dB, yet the whole screen has to stay uniform:
    // one bad value drops the entire curve, not just its own part.
    display.response = [](double hz) { return hz > 1000 ? std::numeric_limits<float>::quiet_NaN() : 0.0f; };
    EXPECT_TRUE(talmo::test::isUniform(talmo::test::paintOnBlack(display)));
}

TEST_F(Eq, WithoutResponseNothingIsDrawn)
{
    EXPECT_TRUE(talmo::test::isUniform(talmo::test::paintOnBlack(display)));
}

TEST_F(Eq, APressPicksTheNearestBand)
{
    // Straight band x positions at width 177: 35.5, 71.0, 126.6, 156.5.
    struct Case
    {
        float x;
        int band;
    };
    // The borders lie half-way between neighbouring bands: (35.5 + 71.0) / 2 = 53.25, so 53 picks
    // band 0 and 54 band 1. The next two are at 98.8 and 141.55. Positions beyond either edge go
    // to the outermost band.
    for (const auto c : { Case { 0, 0 }, Case { 53, 0 }, Case { 54, 1 }, Case { 98, 1 }, Case { 99, 2 },
                          Case { 142, 3 }, Case { 177, 3 }, Case { -40, 0 }, Case { 400, 3 } })
    {
        display.mouseDown(mouseAt(display, { c.x, 50 }));
        EXPECT_EQ(display.dragBand, c.band) << c.x;
    }
    EXPECT_TRUE(changes.empty()); // a press changes nothing
}

TEST_F(Eq, DragSetsTheGainOfThePointersHeight)
{
    struct Case
    {
        float y, gain;
    };
    // The middle, y = 46, is 0 dB and 38.64 pixels make 15 dB, so y = 30 gives 16 / 38.64 x 15,
    // about 6.2 dB. At y = 0 the same sum gives about 17.9, which is held to the limit of 12, as
    // are heights outside the display.
    const Case cases[] = { { 46, 0 }, { 0, 12 }, { 92, -12 }, { 30, 16 / 38.64f * 15 }, { 60, -14 / 38.64f * 15 },
                           { -50, 12 } };
    // x = 126 is nearest to band 2 at 126.6. The drags below stay at x = 20, where a press would
    // pick band 0, so a report of band 2 shows that the press decided.
    display.mouseDown(mouseAt(display, { 126, 46 }));
    for (const auto& c : cases)
    {
        changes.clear();
        display.mouseDrag(mouseAt(display, { 20, c.y })); // the band stays the one pressed
        // Exactly one change per drag, and a fatal check because the next lines read the first
        // element.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].first, 2);
        EXPECT_NEAR(changes[0].second, c.gain, 1e-4) << c.y;
    }
}

TEST_F(Eq, DragWithoutPressSendsNothing)
{
    display.mouseDrag(mouseAt(display, { 20, 10 }));
    EXPECT_TRUE(changes.empty());
    // This time a press comes first, so a band is held and the drag gets as far as the missing
    // callback.
    display.onBandChange = nullptr;
    display.mouseDown(mouseAt(display, { 20, 10 }));
    display.mouseDrag(mouseAt(display, { 20, 10 })); // no callback: skipped
}

} // namespace
