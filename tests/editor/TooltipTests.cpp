// The panel's tooltips on the real editor, and pictures of the value menu, the value field and a tooltip
// (artefacts/value-menu.png, value-entry.png, tooltip.png).
#include "DialogTestSupport.h"

#include "ui/Colours.h"
#include "ui/EqDisplay.h"
#include "ui/GlowText.h"
#include "ui/HotSpot.h"
#include "ui/LayerScope.h"
#include "ui/MainDisplay.h"
#include "ui/PresetMatrix.h"
#include "ui/VuNeedle.h"
#include "ui/panel/PanelTips.h"
#include "ui/panel/ValueMenu.h"

#include <gtest/gtest.h>

#include <set>

using namespace talmo::test;
using talmo::panel::TalmoPanel;
namespace layout = talmo::ui::layout;

namespace
{
juce::File artefacts()
{
    return juce::File(TALMO_ARTEFACT_DIR);
}

// Turns layout bounds into a whole-pixel JUCE rectangle through layout::integerCover, so that a
// component's getBounds() can be compared with it exactly and its centre can serve as a test
// point.
juce::Rectangle<int> coverOf(layout::Bounds b)
{
    const auto c = layout::integerCover(b);
    return { c.x, c.y, c.w, c.h };
}
} // namespace

// The tests question the panel's own tooltip window in three ways: tipOf looks a text up by
// component, tipAt by a point on the panel, and getTipFor also applies the waiting time of the
// control.
class Tooltips : public PanelFixture
{
protected:
    talmo::panel::PanelTooltips& tips() { return panel().tooltips(); }
};

TEST_F(Tooltips, EveryControlHotSpotScreenAndTheGripHasItsOneLine)
{
    // insert().second is false when the same text is already in the set, so two controls with one
    // tip between them fail at the later of the two.
    std::set<juce::String> controlTexts;
    for (const auto& c : layout::controls)
    {
        const auto text = tips().tipOf(panel().controlFor(c.paramId));
        EXPECT_TRUE(text.isNotEmpty()) << c.paramId;
        EXPECT_TRUE(controlTexts.insert(text).second) << c.paramId << " shares its tip: " << text;
    }
    for (size_t i = 0; i < layout::kHotSpotCount; ++i)
        EXPECT_TRUE(tips().tipOf(&panel().hotSpot(static_cast<int>(i))).isNotEmpty()) << "hot-spot " << i;

    // The captions are recognised among the panel's children by type and exact bounds. A caption
    // that matches no child would skip the check inside the loop without a failure, so the count
    // has to come out at the size of the table.
    int captions = 0;
    for (auto* child : panel().getChildren())
        for (const auto& caption : layout::modeCaptions)
            if (dynamic_cast<talmo::ui::HotSpot*>(child) != nullptr && child->getBounds() == coverOf(caption))
            {
                EXPECT_EQ(tips().tipOf(child), talmo::panel::kModeCaptionTip);
                ++captions;
            }
    EXPECT_EQ(captions, static_cast<int>(std::size(layout::modeCaptions)));

    const std::pair<juce::Component*, const char*> others[] = {
        { &panel().mainScreen(), talmo::panel::kMainScreenTip },
        { &panel().layerScope(0), talmo::panel::kLayerScopeTip },
        { &panel().layerScope(2), talmo::panel::kLayerScopeTip },
        { &panel().eqScreen(), talmo::panel::kEqScreenTip },
        { &panel().presetDisplay(), talmo::panel::kPresetScreenTip },
        { &panel().needle(1), talmo::panel::kVuTip },
        { &panel().loadText(), talmo::panel::kLoadTip },
        { editor->resizeGrip(), talmo::panel::kResizeGripTip },
    };
    for (const auto& [component, text] : others)
        EXPECT_EQ(tips().tipOf(component), text);

    for (const auto& tip : talmo::panel::controlTips)
        EXPECT_FALSE(juce::String(tip.text).containsAnyOf("\r\n")) << tip.paramId;
}

TEST_F(Tooltips, ScreensThatLetThePointerThroughAreFoundByPosition)
{
    // The last two points are plain numbers, not taken from the layout. If the preset display or
    // its hot-spots move, {300, 160} has to be chosen again so that it still falls between them.
    const std::pair<juce::Point<int>, const char*> cases[] = {
        { coverOf(layout::scopes[1]).getCentre(), talmo::panel::kLayerScopeTip },
        { coverOf(layout::loadReadout).getCentre(), talmo::panel::kLoadTip },
        { coverOf(layout::vus[0].bounds()).getCentre(), talmo::panel::kVuTip },
        { { 300, 160 }, talmo::panel::kPresetScreenTip }, // between the preset display's hot-spots
        { { 2, 2 }, "" },                          // the bare panel
    };
    for (const auto& [at, text] : cases)
        EXPECT_EQ(tips().tipAt(at), text) << at.toString();
}

TEST_F(Tooltips, AKnobsTipWaitsLongerThanTheValuePopUpAndAHotSpotsDoesNot)
{
    auto* knob = panel().controlFor("l1_tune");
    auto& spot = panel().hotSpot(0);
    EXPECT_EQ(tips().getTipFor(spot), talmo::panel::hotSpotTip(layout::hotSpots[0].role));
    EXPECT_EQ(tips().getTipFor(*knob), "") << "just entered: the pop-up first";
    // The sleep must come after the first query, which has to return an empty text. It lasts the
    // difference between the two delays plus 150 ms to spare, so the second query falls clearly
    // past the longer wait.
    juce::Thread::sleep(talmo::panel::kTipDelayBesidePopupMs - talmo::panel::kTipDelayMs + 150);
    EXPECT_EQ(tips().getTipFor(*knob), talmo::panel::controlTip("l1_tune"));
}

TEST_F(Tooltips, TheValueMenuTheFieldAndATipTakeThePanelsLook)
{
    // At its unscaled size a panel coordinate is also an editor pixel, which the crops and pixel
    // probes below rely on.
    editor->setSize(TalmoPanel::kWidth, TalmoPanel::kHeight);
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->toFront(true); // a menu stays open only while the application has the focus
    pumpMessages(100);

    // The menu of a knob, opened by a right-click.
    auto* knob = panel().controlFor("l1_tune");
    const auto at = centreOf(*knob);
    knob->mouseDown(mouseEvent(*knob, at, at, juce::ModifierKeys::rightButtonModifier));
    knob->mouseUp(mouseEvent(*knob, at, at, juce::ModifierKeys::rightButtonModifier));
    juce::Component* menuWindow = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    // The menu opens in a desktop window of its own, so it is looked for among the desktop's
    // components: visible, not empty and not the editor. If several match, the last one is taken.
    pumpUntil([&] { // a loaded machine shows the menu later
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i); c != editor.get() && c->isVisible() && c->getWidth() > 0)
                menuWindow = c;
        return menuWindow != nullptr;
    });
    ASSERT_NE(menuWindow, nullptr);
    const auto menu = menuWindow->createComponentSnapshot(menuWindow->getLocalBounds(), true, 1.0f);
    savePng(menu, artefacts().getChildFile("value-menu.png"));
    // The probe sits on the centre column, four pixels above the bottom edge, and the colour has
    // to match exactly.
    EXPECT_EQ(menu.getPixelAt(menu.getWidth() / 2, menu.getHeight() - 4), juce::Colour(0xff15171a));
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing a menu takes effect through the message loop, so the test waits until it is gone
    // before it opens the field.
    pumpUntil([this] { return !panel().valueMenus().menuShowing(); });

    // The field, with the message of a text that is no value.
    panel().valueMenus().choose("l1_tune", talmo::panel::enterValueItem, *knob);
    auto* entry = panel().valueMenus().entry();
    ASSERT_NE(entry, nullptr);
    // submit() refuses this text, which keeps the field open with its message for the picture.
    entry->field.setText("120 Hz");
    entry->submit();
    pumpMessages(50);
    const auto area = entry->getBounds().expanded(30);
    const auto field = editor->createComponentSnapshot(area, true, 1.0f);
    savePng(field, artefacts().getChildFile("value-entry.png"));
    // Moves the field's corner into the picture's coordinates. With the margin of 30 the corner is
    // at (30, 30), so the probe lands at (38, 38), just inside the field.
    const auto inside = entry->getBounds().getTopLeft() - area.getTopLeft() + juce::Point<int>(8, 8);
    EXPECT_EQ(field.getPixelAt(inside.x, inside.y), talmo::ui::col::popupBg.withAlpha(1.0f)) << "the field's body";
    entry->dismiss();
    pumpUntil([this] { return panel().valueMenus().entry() == nullptr; });

    // A tip under a switch, inside the panel.
    auto* mute = panel().controlFor("l1_mute");
    // On a loaded machine the closed field's last mouse events can arrive after the tip is shown, and hide it.
    for (int attempt = 0; attempt < 5 && !tips().isVisible(); ++attempt)
    {
        // displayTip takes a screen position, hence getScreenBounds here, while the checks below
        // compare bounds within the panel.
        tips().displayTip(mute->getScreenBounds().getCentre(), tips().tipOf(mute));
        pumpMessages(50);
    }
    ASSERT_TRUE(tips().isVisible());
    EXPECT_TRUE(panel().getLocalBounds().contains(tips().getBounds()));
    EXPECT_GT(tips().getY(), mute->getBounds().getCentreY()) << "below the pointer";
    // The area is cut to the panel before the snapshot, which clips to the editor as well. A tip
    // near an edge would otherwise shift the picture against tipArea's corner, and the probe below
    // would read the wrong pixel.
    const auto tipArea = tips().getBounds().expanded(20).getIntersection(panel().getLocalBounds());
    const auto tip = editor->createComponentSnapshot(tipArea, true, 1.0f);
    savePng(tip, artefacts().getChildFile("tooltip.png"));
    const auto body = tips().getBounds().getCentre() - tipArea.getTopLeft() + juce::Point<int>(0, 8);
    const auto glass = talmo::ui::col::popupBg.withAlpha(1.0f);
    // Blue and red may each differ by up to 3 of 255 from the opaque popup colour, unlike the
    // exact match asked of the field's body.
    EXPECT_NEAR(tip.getPixelAt(body.x, body.y).getBlue(), glass.getBlue(), 3) << "the pop-up's glass";
    EXPECT_NEAR(tip.getPixelAt(body.x, body.y).getRed(), glass.getRed(), 3) << "the pop-up's glass";
    tips().hideTip();
}
