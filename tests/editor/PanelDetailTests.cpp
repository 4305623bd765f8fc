// Details of the real panel that must read as hardware: needles in their caps, a playhead and a flash that
// can be seen, fine knob moves, the mode selector's captions, hot-spots that show and are easy to hit, the
// resize grip beside the corner screw, the file dialog's look and the printed captions. Every mended view is
// kept at 1x and 2x in artefacts/details/.
#include "PanelTestSupport.h"

#include "ui/EqDisplay.h"
#include "ui/HotSpot.h"
#include "ui/Images.h"
#include "ui/Knob.h"
#include "ui/MainDisplay.h"
#include "ui/ResizeGrip.h"
#include "ui/ValuePopup.h"
#include "ui/VuNeedle.h"
#include "ui/panel/FileChoosers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::test;
using talmo::panel::TalmoPanel;
namespace layout = talmo::ui::layout;

namespace
{
// Weighs red, green and blue 3:6:1 in whole numbers, giving 0 to 255 and ignoring alpha. White is
// 255, pure green 153 and pure blue only 25, so every threshold below is a level on this scale.
int brightness(juce::Colour c)
{
    return (c.getRed() * 3 + c.getGreen() * 6 + c.getBlue()) / 10;
}

// Layout data as whole pixels, comparable with component bounds and with the pixels of a 1x
// picture.
juce::Rectangle<int> rect(layout::Bounds b)
{
    const auto c = layout::integerCover(b);
    return { c.x, c.y, c.w, c.h };
}

/** Mean brightness of an area of a picture. */
double meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    // The pixels are read without a range check, so the area must lie inside the picture.
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    double sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += brightness(data.getPixelColour(x, y));
    // An empty area gives 0 rather than a division by zero.
    return sum / std::max(1, area.getWidth() * area.getHeight());
}

/** The columns of an area whose brightest pixel is at least this bright: where printed ink lies. */
std::vector<int> inkColumns(const juce::Image& image, juce::Rectangle<int> area, int threshold)
{
    // The columns come out in rising order and in the picture's own coordinates, not the area's,
    // so front() and back() are the left and right ends of the ink.
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    std::vector<int> columns;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (brightness(data.getPixelColour(x, y)) >= threshold)
            {
                columns.push_back(x);
                // One bright pixel is enough: leaving the inner loop enters each column once,
                // however tall its ink is.
                break;
            }
    return columns;
}

juce::MouseWheelDetails wheelNotch(float deltaY)
{
    // The braces zero the remaining fields, so the event carries vertical movement only and none
    // of its flags.
    juce::MouseWheelDetails w {};
    w.deltaY = deltaY;
    return w;
}

/** A wheel event at its own time: the slider drops a second event of the same time as a duplicate. */
juce::MouseEvent wheelEvent(juce::Component& c, juce::ModifierKeys mods)
{
    // The counter outlives the call and adds 10 ms each time. Two events made within the same
    // millisecond are thus stamped 10 ms apart, for instance at +10 and +20, and neither is
    // dropped.
    static juce::int64 tick = 0;
    const auto time = juce::Time(juce::Time::currentTimeMillis() + ++tick * 10);
    const auto at = centreOf(c);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, time, at, time, 0, false);
}
} // namespace

// Pictures are taken of the whole editor. At 1x the tests use panel coordinates directly as pixel
// coordinates in them. Mouse input is sent by calling the components' handlers, without a real
// pointer.
class PanelDetails : public PanelFixture
{
protected:
    juce::Image shot(int scale)
    {
        // The editor stays at this size afterwards, so a caller that asks for 2x must set it back
        // before it uses 1x coordinates again.
        editor->setSize(TalmoPanel::kWidth * scale, TalmoPanel::kHeight * scale);
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    }

    /** Keeps the panel area at 1x and 2x as artefacts; returns the 1x editor picture. */
    juce::Image keep(const juce::String& name, juce::Rectangle<int> area)
    {
        juce::Image at1x;
        for (int s = 1; s <= 2; ++s)
        {
            const auto picture = shot(s);
            if (s == 1)
                at1x = picture;
            // The area is given at 1x and both its position and its size are scaled: { 905, 35,
            // 390, 105 } becomes { 1810, 70, 780, 210 } at 2x.
            const auto crop = picture.getClippedImage(area * s);
            const auto file = juce::File(TALMO_ARTEFACT_DIR).getChildFile("details").getChildFile(name + "-" + juce::String(s) + "x.png");
            file.getParentDirectory().createDirectory();
            // An output stream on an existing file starts at its end, so without this a second run
            // would append its picture to the old one.
            file.deleteFile();
            juce::FileOutputStream out(file);
            EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(crop, out)) << file.getFullPathName();
        }
        // Back to 1x, so that positions read from components after this call match the returned
        // picture, which is the whole editor and not the crop.
        editor->setSize(TalmoPanel::kWidth, TalmoPanel::kHeight);
        return at1x;
    }

    // The id must name a control that is a Knob: the result of the cast is used without a check.
    talmo::ui::Knob& knob(const char* id) { return *dynamic_cast<talmo::ui::Knob*>(panel().controlFor(id)); }
    float knobCentreX(const char* id) { return panel().controlFor(id)->getBounds().toFloat().getCentreX(); }

    // Each step is a distance upwards in pixels and the keys held while it is made. It sends one
    // drag event at the summed position, always measured against the same press point: { 20, none
    // }, { 20, shift } gives events 20 and then 40 pixels above the centre.
    void drag(talmo::ui::Knob& k, std::initializer_list<std::pair<float, juce::ModifierKeys>> steps)
    {
        const auto c = centreOf(k);
        auto at = c;
        k.mouseDown(mouseEvent(k, c, c));
        for (const auto& [up, mods] : steps)
        {
            at.y -= up;
            // The steps name only keyboard keys, so the held left button is added here.
            k.mouseDrag(mouseEvent(k, at, c, mods.withFlags(juce::ModifierKeys::leftButtonModifier), true));
        }
        k.mouseUp(mouseEvent(k, at, c, {}, true));
    }

    // Press and release at the same point, with no drag between them.
    static void click(juce::Component& c)
    {
        const auto at = centreOf(c);
        c.mouseDown(mouseEvent(c, at, at));
        c.mouseUp(mouseEvent(c, at, at));
    }
};

//==============================================================================

TEST_F(PanelDetails, EachVuNeedleComesOutOfItsPrintedCapAndEndsOnTheScaleTicks)
{
    const auto background = talmo::ui::Images::get("background");
    ASSERT_TRUE(background.isValid());
    // The samples come from the background picture itself, so a drawn needle cannot darken the
    // pixels being judged. The lambda turns a panel point into a pixel of that picture by
    // multiplying with kImageScale.
    const juce::Image::BitmapData data(background, juce::Image::BitmapData::readOnly);
    const auto at = [&](juce::Point<float> panelPoint) {
        return brightness(data.getPixelColour(juce::roundToInt(panelPoint.x * layout::kImageScale),
                                              juce::roundToInt(panelPoint.y * layout::kImageScale)));
    };
    // The gap between the two limits leaves mid-tones as neither cap nor face, so a sample on a
    // blurred edge fails whichever check it is meant for.
    constexpr int kCapDarkest = 90, kFaceLightest = 150;

    for (int k = 0; k < 2; ++k)
    {
        auto& needle = panel().needle(k);
        const auto& g = needle.geometry;
        const auto origin = needle.getPosition().toFloat();
        // In the needle's own coordinates, as are pivot() and tip(); origin is added before a
        // pixel is looked up.
        const float edge = g.bounds().h - 1.0f; // the face's bottom row of panel pixels
        for (const float vu : { -40.0f, -20.0f, -7.0f, 0.0f, 3.0f, 10.0f })
        {
            // Set before pivot() and tip() are read, so that both are taken at this reading.
            needle.value = vu;
            const auto p = needle.pivot(), t = needle.tip();
            // Where the needle comes into view over the bottom edge: on the cap, not on the face.
            const float along = (p.y - edge) / (p.y - t.y);
            // along is the share of the way from pivot to tip at which the needle crosses the
            // bottom row. With a pivot at y 120, an edge at 99 and a tip at 20 it is 21 / 100, so
            // the entry point lies 21 percent of the way up.
            const auto entry = origin + p + (t - p) * along;
            EXPECT_LT(at(entry), kCapDarkest) << "needle " << k << " at " << vu << " VU enters at "
                                              << (entry - origin).toString() << ", outside its cap";
            // Its tip lies over the scale's ticks, short of the numerals.
            const float reach = p.getDistanceFrom(t);
            EXPECT_GE(reach, g.scaleRadius);
            EXPECT_LE(reach, g.scaleRadius + layout::kVuTickLength);
        }
        // The cap is told from the face: beside it, along the bottom row, the face is light.
        const auto beside = origin + juce::Point<float>(g.pivotX + g.capRadius + 6.0f, edge);
        EXPECT_GT(at(beside), kFaceLightest) << "needle " << k;
        // The picture's scale arc is where the needle's data says: the major tick at -20 VU is ink.
        needle.value = -20.0f;
        // Dividing by the needle's length makes this a unit vector, provided the tip lies that far
        // from the pivot. Half a tick beyond scaleRadius is then the middle of the tick, where a
        // small error of angle or radius still lands on ink.
        const auto direction = (needle.tip() - needle.pivot()) / g.length;
        EXPECT_LT(at(origin + needle.pivot() + direction * (g.scaleRadius + layout::kVuTickLength / 2)), kCapDarkest);
    }

    // The loop left both needles at -20 VU; different readings let the kept picture show two
    // angles.
    panel().needle(0).value = -20.0f;
    panel().needle(1).value = 3.0f;
    panel().needle(0).repaint();
    panel().needle(1).repaint();
    keep("vu-needles", { 905, 35, 390, 105 });
}

TEST_F(PanelDetails, PlayheadAndHitFlashShowAt1xInTheScreensBlue)
{
    auto& screen = panel().mainScreen();
    // Staying 30 pixels inside the screen's bounds keeps its border out of the measurements.
    const auto area = screen.getBounds().reduced(30, 30);
    // Sets both values on every call, so that no frame inherits the playhead or flash of the one
    // before. A playhead of -1 stands for none.
    const auto frame = [&](float playhead, float flash) {
        screen.playhead = playhead;
        screen.flash = flash;
        screen.repaint();
        return shot(1);
    };

    // The centre, where the playhead lies on the grid's centre line.
    const auto without = frame(-1, 0);
    const auto with = frame(0.5f, 0);
    // Read while the playhead is still at 0.5; the later frames move it away again.
    const auto line = screen.playheadLine();
    ASSERT_TRUE(line.has_value());
    // A pixel column's centre lies half a pixel right of its number, so a line centred on 100.5
    // fills column 100. The screen's x then turns this into an editor coordinate.
    const int x = screen.getX() + juce::roundToInt(line->getStartX() - 0.5f);
    const juce::Image::BitmapData a(without, juce::Image::BitmapData::readOnly), b(with, juce::Image::BitmapData::readOnly);
    // Rows are counted one by one instead of averaged, so a playhead that is bright in places but
    // broken elsewhere fails. For 200 rows, 180 must each rise by at least 60 levels.
    int rows = 0, stands = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y, ++rows)
        stands += brightness(b.getPixelColour(x, y)) - brightness(a.getPixelColour(x, y)) >= 60 ? 1 : 0;
    EXPECT_GE(stands, rows * 9 / 10) << "the playhead stands out along " << stands << " of " << rows << " rows";

    // The first flash after a hit is 0.85: the whole screen brightens, towards blue.
    const auto flashed = frame(-1, 0.85f);
    const double rise = meanBrightness(flashed, area) - meanBrightness(without, area);
    EXPECT_GT(rise, 20.0) << "the flash brightens the screen by " << rise << " levels";
    // Blue makes up only a tenth of the brightness, so the mean above says little about hue.
    // Comparing the rise of blue with that of red at one pixel settles it.
    const auto centre = area.getCentre();
    const auto lit = flashed.getPixelAt(centre.x, centre.y), dark = without.getPixelAt(centre.x, centre.y);
    EXPECT_GT(lit.getBlue() - dark.getBlue(), lit.getRed() - dark.getRed()) << "in the screens' blue";

    screen.playhead = 0.3f;
    screen.flash = 0.6f;
    screen.repaint();
    keep("main-screen-playhead-flash", screen.getBounds().expanded(6));
}

TEST_F(PanelDetails, ShiftOrCtrlMakeDragAndWheelTenTimesFinerWithoutAJump)
{
    auto& tune = knob("l1_tune");
    // Every action starts from the same 55, which makes the results comparable and independent of
    // their order. The difference is in normalised units.
    const auto moved = [&](auto&& action) {
        setPlain("l1_tune", 55.0f);
        const float before = normalised("l1_tune");
        action();
        return normalised("l1_tune") - before;
    };
    const juce::ModifierKeys none, shift(juce::ModifierKeys::shiftModifier), ctrl(juce::ModifierKeys::ctrlModifier);
    const float coarse = moved([&] { drag(tune, { { 40, none } }); });
    const float notch = moved([&] { tune.mouseWheelMove(wheelEvent(tune, none), wheelNotch(0.2f)); });
    // The plain moves are the yardstick for the cases below. If they did nothing, the expected
    // values would be zero and a dead knob would pass.
    ASSERT_GT(coarse, 0.05f);
    ASSERT_GT(notch, 0.005f);

    struct Case
    {
        const char* what;
        std::function<void()> action;
        float expected;
    };
    // For the halfway cases, 20 of the 40 pixels count in full and 20 at a tenth: 0.5 + 0.05 =
    // 0.55 of the coarse move. Applying the new rate to the whole distance from the press would
    // give 0.1 or 1.0 instead, far outside the 15 percent allowed.
    const Case cases[] = {
        { "Shift drag", [&] { drag(tune, { { 40, shift } }); }, coarse * 0.1f },
        { "Ctrl drag", [&] { drag(tune, { { 40, ctrl } }); }, coarse * 0.1f },
        { "Shift pressed halfway", [&] { drag(tune, { { 20, none }, { 20, shift } }); }, coarse * 0.55f },
        { "Shift released halfway", [&] { drag(tune, { { 20, shift }, { 20, none } }); }, coarse * 0.55f },
        { "Shift wheel", [&] { tune.mouseWheelMove(wheelEvent(tune, shift), wheelNotch(0.2f)); }, notch * 0.1f },
        { "Ctrl wheel", [&] { tune.mouseWheelMove(wheelEvent(tune, ctrl), wheelNotch(0.2f)); }, notch * 0.1f },
    };
    // The actions run here, inside moved(), not when the table is built, so each wheel event also
    // gets a fresh time.
    for (const auto& c : cases)
        EXPECT_NEAR(moved(c.action), c.expected, c.expected * 0.15f) << c.what;
}

TEST_F(PanelDetails, ModeSelectorTakesAClickOnACaptionStepsWithAShortDragAndKeepsItsCaptionsClear)
{
    for (size_t position = 0; position < std::size(layout::modeCaptions); ++position)
    {
        // Starts from a position other than the one clicked, so a click that does nothing cannot
        // pass: caption 0 starts from 3, the others from 0.
        setPlain("od_mode", position == 0 ? 3.0f : 0.0f);
        const auto caption = rect(layout::modeCaptions[position]);
        // Asks the panel what lies on top at the caption's centre, so a component covering the
        // hot-spot would fail the next check too. That check must stop the test, because the click
        // goes to this pointer.
        auto* target = panel().getComponentAt(caption.getCentre());
        ASSERT_NE(dynamic_cast<talmo::ui::HotSpot*>(target), nullptr) << "caption " << position << " takes no click";
        click(*target);
        EXPECT_EQ(plainValue("od_mode"), static_cast<float>(position)) << "caption " << position;
    }

    auto& mode = knob("od_mode");
    setPlain("od_mode", 0.0f);
    drag(mode, { { 35, {} } });
    EXPECT_EQ(plainValue("od_mode"), 1.0f) << "a 35-pixel drag steps once";
    // This drag goes on from position 1: 70 pixels are two steps of 35, which leads to 3.
    drag(mode, { { 70, {} } });
    EXPECT_EQ(plainValue("od_mode"), 3.0f);

    const auto c = centreOf(mode);
    // The panel's handler is called directly, with the knob as the event's component, to bring up
    // the value popup for that knob.
    panel().mouseEnter(mouseEvent(mode, c, c, {}));
    ASSERT_TRUE(panel().popup().isVisible());
    for (const auto& caption : layout::modeCaptions)
        EXPECT_FALSE(panel().popup().getBounds().intersects(rect(caption)))
            << panel().popup().getBounds().toString() << " covers " << rect(caption).toString();
    keep("mode-selector-popup", { 20, 480, 170, 130 });
}

TEST_F(PanelDetails, PresetArrowsAreEasyToHitAndEveryHotSpotShowsItsHover)
{
    auto& previous = panel().hotSpot(1);
    auto& next = panel().hotSpot(2);
    for (auto* arrow : { &previous, &next })
    {
        EXPECT_GE(arrow->getWidth(), 22);
        EXPECT_GE(arrow->getHeight(), 28);
    }
    // Overlapping areas would leave a click between two targets to the stacking order.
    EXPECT_FALSE(previous.getBounds().intersects(next.getBounds()));
    EXPECT_FALSE(previous.getBounds().intersects(panel().presetHotSpot().getBounds()));
    for (const auto& spot : layout::hotSpots)
        EXPECT_TRUE(rect(spot.bounds).contains(rect(spot.legend))) << "a printed legend lies outside its hot-spot";

    // The common reference, taken with nothing hovered. Each spot below gets its exit event before
    // the next is entered, so a picture differs from this one by a single hover.
    const auto plain = shot(1);
    for (int i = 0; i < 7; ++i)
    {
        auto& spot = panel().hotSpot(i);
        const auto c = centreOf(spot);
        spot.mouseEnter(mouseEvent(spot, c, c, {}));
        const auto hovered = shot(1);
        spot.mouseExit(mouseEvent(spot, c, c, {}));
        const auto area = spot.getBounds();
        // The change may go either way here, as a hover could lighten or darken the area; the edge
        // check below accepts only a lighter edge.
        EXPECT_GT(std::abs(meanBrightness(hovered, area) - meanBrightness(plain, area)), 12.0) << "hot-spot " << i;
        // Its edge is marked, so the area it takes reads at a glance.
        const int edge = brightness(hovered.getPixelAt(area.getX(), area.getCentreY()))
                         - brightness(plain.getPixelAt(area.getX(), area.getCentreY()));
        EXPECT_GT(edge, 40) << "hot-spot " << i;
    }
    // Entered without an exit, so the hover is still showing when the picture is kept.
    next.mouseEnter(mouseEvent(next, centreOf(next), centreOf(next), {}));
    keep("preset-arrow-hover", { 300, 95, 130, 105 });
}

TEST_F(PanelDetails, ResizeGripKeepsClearOfTheCornerScrewAtEveryScaleAndResizes)
{
    auto* grip = dynamic_cast<talmo::ui::ResizeGrip*>(editor->resizeGrip());
    ASSERT_NE(grip, nullptr);
    const auto& screw = layout::cornerScrews;
    for (const float scale : { 0.5f, 1.0f, 1.5f, 2.0f })
    {
        editor->setSize(juce::roundToInt(TalmoPanel::kWidth * scale), juce::roundToInt(TalmoPanel::kHeight * scale));
        ASSERT_TRUE(grip->isVisible());
        ASSERT_EQ(grip->getBounds().getBottomRight(), editor->getLocalBounds().getBottomRight());
        // The screw sits a fixed inset from the panel's bottom right corner. That point is scaled
        // to editor pixels and then moved into the grip's coordinates, in which its lines are
        // given. With an inset of 20 on a panel 1000 wide, x at 1.5x is 980 * 1.5 = 1470, less the
        // grip's own x.
        const juce::Point<float> centre = (juce::Point<float>(layout::kWidth, layout::kHeight)
                                           - juce::Point<float>(screw.inset, screw.inset))
                                              * scale
                                          - grip->getPosition().toFloat();
        const auto lines = grip->lines(scale);
        // Without lines the loop below would check nothing and pass.
        EXPECT_FALSE(lines.empty()) << scale;
        for (const auto& line : lines)
        {
            // Filled in by the distance call, which needs somewhere to put the closest point; only
            // the distance is used.
            juce::Point<float> nearest;
            // The distance runs to the middle of the line, so half its width comes off to reach
            // the painted edge.
            const float d = line.getDistanceFromPoint(centre, nearest) - talmo::ui::ResizeGrip::kLineWidth / 2;
            EXPECT_GT(d, (screw.radius + screw.clearance) * scale) << "at scale " << scale;
        }
    }

    // In the editor's picture the screw and the ring around it are the panel's own pixels.
    const auto whole = shot(1);
    // Drawn from the panel alone, this leaves out whatever the editor paints over it. The shot
    // before it has already brought the editor back from 2x to 1x, so the two pictures line up.
    const auto panelOnly = panel().createComponentSnapshot(panel().getLocalBounds(), true, 1.0f);
    const float reach = screw.radius + screw.clearance;
    const juce::Point<float> centre(layout::kWidth - screw.inset, layout::kHeight - screw.inset);
    // Counts pixels inside the ring that differ by more than 8 levels, which forgives small
    // differences in drawing. Each is tested by its centre, and half a pixel is taken off the
    // radius to leave out the rim.
    int changed = 0;
    for (int y = juce::roundToInt(centre.y - reach); y <= juce::roundToInt(centre.y + reach); ++y)
        for (int x = juce::roundToInt(centre.x - reach); x <= juce::roundToInt(centre.x + reach); ++x)
            if (centre.getDistanceFrom({ x + 0.5f, y + 0.5f }) < reach - 0.5f)
                changed += std::abs(brightness(whole.getPixelAt(x, y)) - brightness(panelOnly.getPixelAt(x, y))) > 8;
    EXPECT_EQ(changed, 0) << "pixels of the screw drawn over";
    keep("resize-grip", { 1300, 670, 44, 44 });

    // It still resizes the editor, at the panel's aspect ratio.
    const juce::Point<float> inside(14, 14), outward(200, 200);
    // Component declares the mouse handlers public and virtual, so this reference reaches the
    // grip's own, whatever access its class gives them.
    juce::Component& corner = *grip;
    corner.mouseDown(mouseEvent(corner, inside, inside));
    corner.mouseDrag(mouseEvent(corner, inside + outward, inside, juce::ModifierKeys::leftButtonModifier, true));
    corner.mouseUp(mouseEvent(corner, inside + outward, inside, {}, true));
    EXPECT_GT(editor->getWidth(), TalmoPanel::kWidth);
    // The drag adds 200 pixels both ways, which on its own would change the shape: 1400 by 720 is
    // 1.94, but 1600 by 920 is 1.74. Staying within 0.01 shows that the ratio is held.
    EXPECT_NEAR(static_cast<double>(editor->getWidth()) / editor->getHeight(),
                static_cast<double>(TalmoPanel::kWidth) / TalmoPanel::kHeight, 0.01);
}

TEST_F(PanelDetails, ImportDialogWithoutADesktopChooserOpensInThePanelsLook)
{
    // With a desktop chooser there is no dialog component among the panel's children to look at.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own chooser is installed and used";
    panel().menuChosen(talmo::panel::importPresetCommand);
    juce::FileChooserDialogBox* dialog = nullptr;
    for (auto* child : panel().getChildren())
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(child))
            dialog = box;
    ASSERT_NE(dialog, nullptr) << "the dialog is not drawn by the panel";
    // Compares addresses: it must be the panel's own look-and-feel object, not one that merely has
    // the same colours.
    EXPECT_EQ(&dialog->getLookAndFeel(), &panel().panelLookAndFeel());
    ASSERT_TRUE(panel().getLocalBounds().contains(dialog->getBounds()));

    // Its fields too, which the framework colours when it builds them.
    std::function<juce::TextEditor*(juce::Component&)> field = [&](juce::Component& c) -> juce::TextEditor* {
        // Searches depth first and returns the first text editor in child order, or null if there
        // is none. It is a std::function because the lambda calls itself by name.
        if (auto* editorField = dynamic_cast<juce::TextEditor*>(&c))
            return editorField;
        for (auto* child : c.getChildren())
            if (auto* found = field(*child))
                return found;
        return nullptr;
    };
    auto* filename = field(*dialog);
    ASSERT_NE(filename, nullptr);
    EXPECT_EQ(filename->findColour(juce::TextEditor::backgroundColourId), juce::Colour(0xff070b12));

    // The returned picture covers the whole editor, so the dialog's bounds in the panel serve as
    // pixel positions without an offset.
    const auto picture = keep("import-dialog", dialog->getBounds());
    const auto b = dialog->getBounds();
    const juce::Colour dialogBackground(0xff1b1c1e);
    EXPECT_EQ(picture.getPixelAt(b.getX() + 12, b.getBottom() - 8), dialogBackground)
        << "the dialog's background is the panel's dialog colour";
}

TEST_F(PanelDetails, PrintedCaptionsNameTheLimiterLoadOverTheLampAndTheReadout)
{
    const auto picture = keep("limiter-load-captions", { 880, 200, 300, 90 });
    constexpr int kInk = 150;
    const auto lamp = rect(layout::findAsset("led_lamp")->bounds());
    // The search strip reaches 60 pixels to each side of this centre, so a caption that is too
    // long or off centre is still seen and measured.
    const int lampCentre = lamp.getCentreX();

    // Over the lamp: a short word (LIMITING), not OVERDRIVE / CLIP, centred on it.
    const auto lampCaption = inkColumns(picture, { lampCentre - 60, 214, 120, 12 }, kInk);
    ASSERT_FALSE(lampCaption.empty()) << "the lamp has a caption";
    EXPECT_LT(lampCaption.back() - lampCaption.front(), 50) << "the lamp's caption is the old, long one";
    // The middle of the first and last ink columns is the caption's centre, whatever gaps lie
    // between its letters.
    EXPECT_NEAR((lampCaption.front() + lampCaption.back()) / 2.0, lampCentre, 3.0);

    // Over the read-out's window: its caption, inside the window's width.
    const auto readout = rect(layout::loadReadout);
    // The strip runs from 13 to 3 pixels above the window, which keeps the window's top edge from
    // counting as ink.
    const auto readoutCaption = inkColumns(picture, { readout.getX(), readout.getY() - 13, readout.getWidth(), 10 }, kInk);
    ASSERT_FALSE(readoutCaption.empty()) << "the read-out has no caption";
    // A minimum extent, so that a stray bright speck does not pass for a caption.
    EXPECT_GT(readoutCaption.back() - readoutCaption.front(), 30);

}

TEST_F(PanelDetails, CompressorCaptionsKeepTheirDistanceAndTheEqLabelsRead)
{
    constexpr int kInk = 110;
    // Under the compressor's first two knobs the captions keep a clear gap.
    const auto picture = keep("compressor-captions", { 1060, 560, 160, 40 });
    // Taken from the knobs as they are laid out, so the gap is checked midway between them even if
    // they move.
    const float between = (knobCentreX("cp_thresh") + knobCentreX("cp_ratio")) / 2;
    const auto row = inkColumns(picture, { juce::roundToInt(between) - 40, 586, 80, 8 }, kInk);
    ASSERT_FALSE(row.empty());
    // Measured from the centre of each ink column. With a midpoint of 1140, columns 1137 to 1142
    // must be free of ink, a gap of six pixels.
    for (const int x : row)
        EXPECT_GT(std::abs(static_cast<float>(x) + 0.5f - between), 3.0f) << "caption ink at " << x
                                                                          << ", within the gap between the knobs";

    // The EQ screen's frequency labels read through the glass and over the curve.
    const auto eq = keep("eq-labels", panel().eqScreen().getBounds().expanded(8));
    // Boxes are in 1x editor pixels. The column count is a minimum for legible strokes: "100"
    // needs 6 of its 14 columns bright, "1K" 4 of 12.
    struct Label
    {
        const char* text;
        juce::Rectangle<int> box;
        size_t columns; // of bright ink at 1x
    };
    const Label labels[] = {
        { "100", { 743, 616, 14, 9 }, 6 },
        { "1K", { 805, 616, 12, 9 }, 4 },
    };
    for (const auto& label : labels)
        EXPECT_GE(inkColumns(eq, label.box, 100).size(), label.columns) << label.text;
}

TEST_F(PanelDetails, AKnobTurnedByTheUserRendersAtOnceAndAHostChangeAtTheNextTick)
{
    auto& tune = knob("l1_tune");
    // Past the 50 ms that separate two previews.
    const auto settled = [this] {
        // Waits first and reads the count afterwards. Otherwise the preview of the row before
        // could still hold back the one under test.
        while (juce::Time::getMillisecondCounterHiRes() - panel().lastPreviewTime() <= TalmoPanel::kPreviewIntervalMs)
            juce::Thread::sleep(5);
        return panel().previewCount();
    };
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int rendersAtOnce;
    };
    // The number is how many previews must exist before the timer has ticked: one for a turn by
    // the user, none for a change that reaches the parameter without the knob.
    const Case cases[] = {
        { "wheel", [&] { tune.mouseWheelMove(wheelEvent(tune, {}), wheelNotch(0.2f)); }, 1 },
        { "drag", [&] { drag(tune, { { 10, {} } }); }, 1 },
        { "host", [&] { setPlain("l1_tune", plainValue("l1_tune") + 1.0f); }, 0 },
    };
    for (const auto& c : cases)
    {
        const int before = settled();
        c.change();
        EXPECT_EQ(panel().previewCount() - before, c.rendersAtOnce) << c.what;
        // The tick is made by hand, so the test decides when it comes. After a user's turn it must
        // add nothing (1 + 0), and after a host change it must supply the one preview (0 + 1).
        panel().timerCallback();
        EXPECT_EQ(panel().previewCount() - before, 1) << c.what << ": one preview in all";
    }
}
