// The save dialog's list of 100 slots on the real screen: it fits the user area of the display it opens on
// with every slot (so the current one) in view, and nothing of it or of the dialog stays on the screen once
// they are gone. The pictures are kept as test artefacts (slot-list-1x.png, slot-list-2x.png, ...).
#include "DesktopPanel.h"

#include "ui/panel/SaveDialog.h"
#include "ui/panel/SlotList.h"

#include <gtest/gtest.h>

using namespace talmo::test;

using talmo::panel::TalmoPanel;

namespace
{
constexpr int kCurrentSlot = 73;
constexpr int kSettleMs = 400; // the time a user would wait for the screen to settle, without moving
} // namespace

class SlotListOnScreen : public DesktopPanelFixture
{
protected:
    juce::Component* openTheList(talmo::panel::SaveDialog& dialog)
    {
        auto& slots = dialog.slotList();
        const auto c = centreOf(slots);
        slots.mouseDown(mouseEvent(slots, c, c));
        slots.mouseUp(mouseEvent(slots, c, c));
        pumpUntil([] { return menuWindow() != nullptr; });
        pumpMessages(100); // painted
        return menuWindow();
    }
};

TEST(SlotRows, EvenColumnsOfAtMost25RowsThatFitTheArea)
{
    const struct
    {
        int items, areaHeight, itemHeight, rows;
    } cases[] = {
        { 100, 1080, 20, 25 }, // four columns
        { 100, 1440, 20, 25 },
        { 100, 540, 20, 20 },  // at most 24 fit: five columns of 20
        { 100, 300, 20, 12 },  // at most 12: nine columns
        { 100, 0, 20, 1 },
        { 100, 500, 0, 25 },
        { 7, 1080, 20, 7 },
        { 0, 1080, 20, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(talmo::panel::slotRowsPerColumn(c.items, c.areaHeight, c.itemHeight), c.rows)
            << c.items << " in " << c.areaHeight;
}

TEST_F(SlotListOnScreen, FitsTheUserAreaWithEverySlotInViewAt1xAnd2x)
{
    std::vector<int> filled(kCurrentSlot + 1);
    std::iota(filled.begin(), filled.end(), 0);
    fillSlots(filled);
    processor->presetManager.currentIndex = 100 + kCurrentSlot;
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE(scale);
        editor->setSize(TalmoPanel::kWidth * scale, TalmoPanel::kHeight * scale);
        pumpMessages(100);
        panel().openSaveDialog();
        auto* dialog = panel().saveDialog();
        ASSERT_NE(dialog, nullptr);
        auto* list = openTheList(*dialog);
        ASSERT_NE(list, nullptr);

        const auto bounds = list->getScreenBounds();
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(dialog->getScreenBounds());
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->userArea.contains(bounds)) << bounds.toString() << " in " << display->userArea.toString();
        ASSERT_EQ(list->getNumChildComponents(), 100);
        for (int s = 0; s < 100; ++s)
            EXPECT_TRUE(list->getLocalBounds().contains(list->getChildComponent(s)->getBounds()))
                << "slot " << s + 1 << " is out of view";
        EXPECT_EQ(dialog->slotList().getSelectedItemIndex(), kCurrentSlot);

        const auto shown = bounds.getUnion(dialog->getScreenBounds());
        EXPECT_TRUE(savePng(screen.grab(shown), artefact("slot-list-" + juce::String(scale) + "x.png")));
        juce::PopupMenu::dismissAllActiveMenus();
        dialog->exitModalState(0);
        ASSERT_TRUE(pumpUntil([&] { return panel().saveDialog() == nullptr && menuWindow() == nullptr; }));
    }
}

TEST_F(SlotListOnScreen, NothingOfTheListOrTheDialogStaysOnTheScreenOnceGone)
{
    fillSlots({});
    const auto whole = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    const auto bare = screen.grab(whole); // the panel as the screen shows it with nothing over it
    const auto sameAsBare = [&](juce::Rectangle<int> area) {
        return differingPixels(screen.grab(area), bare.getClippedImage(area - whole.getPosition()),
                               { area.getWidth(), area.getHeight() })
               < area.getWidth() * area.getHeight() / 50;
    };

    panel().openSaveDialog();
    auto* dialog = panel().saveDialog();
    ASSERT_NE(dialog, nullptr);
    pumpMessages(100);
    ASSERT_TRUE(after([&] { restAndClick(screenCentre(dialog->slotList())); }, [] { return menuWindow() != nullptr; }));
    pumpMessages(100);
    auto* list = menuWindow();
    // The part of the list beside the dialog, over the panel.
    const auto listArea = list->getScreenBounds().withTop(dialog->getScreenBounds().getBottom() + 2);
    ASSERT_GT(listArea.getHeight(), 40);
    EXPECT_FALSE(sameAsBare(listArea)) << "the list is on the screen";
    auto* item = list->getChildComponent(list->getNumChildComponents() - 1);
    ASSERT_TRUE(after([&] { restAndClick(screenCentre(*item)); }, [] { return menuWindow() == nullptr; }));
    pumpMessages(kSettleMs); // the pointer stays where it clicked
    // A slow machine may take a moment longer to draw; a picture left behind stays until the pointer moves.
    EXPECT_TRUE(pumpUntil([&] { return sameAsBare(listArea); })) << "the list's picture stayed";
    savePng(screen.grab(listArea), artefact("under-closed-slot-list.png"));

    const auto dialogArea = dialog->getScreenBounds();
    ASSERT_TRUE(after([&] { screen.key("Escape"); }, [&] { return panel().saveDialog() == nullptr; }));
    pumpMessages(kSettleMs);
    EXPECT_TRUE(pumpUntil([&] { return sameAsBare(dialogArea); })) << "the dialog's picture stayed";
    savePng(screen.grab(dialogArea), artefact("under-closed-save-dialog.png"));
}
