#include "SlotList.h"

#include "RepaintUnder.h"

namespace talmo::panel
{

int slotRowsPerColumn(int items, int areaHeight, int itemHeight)
{
    const int most = juce::jlimit(1, SlotList::kMaxRows, (areaHeight - SlotList::kScreenMargin) / std::max(1, itemHeight));
    const int columns = (std::max(1, items) + most - 1) / most;
    return (std::max(1, items) + columns - 1) / columns;
}

SlotList::SlotList(const juce::String& label) : juce::ComboBox(label)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

juce::PopupMenu SlotList::slotMenu() const
{
    // Menus are placed in the target's scale, so the area is measured in it too.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(getScreenBounds());
    const float scale = juce::jmax(0.01f, juce::Component::getApproximateScaleFactorForComponent(this));
    const int areaHeight = display != nullptr ? juce::roundToInt(display->userArea.getHeight() / scale) : 0;
    const int rows = slotRowsPerColumn(getNumItems(), areaHeight, kItemHeight);

    juce::PopupMenu menu;
    for (int i = 0; i < getNumItems(); ++i)
    {
        const int id = getItemId(i);
        menu.addItem(id, getItemText(i), true, id == getSelectedId());
        if ((i + 1) % rows == 0 && i + 1 < getNumItems())
            menu.addColumnBreak();
    }
    return menu;
}

void SlotList::showPopup()
{
    // Every slot is in view, so none is scrolled to: that would shrink the window to line the current slot up
    // with the box.
    auto menu = slotMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    const auto covered = std::make_shared<juce::Rectangle<int>>();
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(this)
                           .withInitiallySelectedItem(getSelectedId())
                           .withMinimumWidth(getWidth())
                           .withStandardItemHeight(kItemHeight),
                       [safe = juce::Component::SafePointer<SlotList>(this), covered](int result) {
                           repaintUnderOnceGone(*covered);
                           if (safe == nullptr)
                               return;
                           safe->hidePopup();
                           if (result != 0)
                               safe->setSelectedId(result);
                       });
    // The menu's window is the modal component now.
    if (auto* window = juce::Component::getCurrentlyModalComponent(); window != nullptr && window != getTopLevelComponent())
        *covered = window->getScreenBounds();
}

} // namespace talmo::panel
