#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The save dialog's slot chooser: a combo box whose list of 100 slots opens in columns that fit the user area
    of the screen it opens on, every slot and so the current one in view. It takes no keyboard focus. */
namespace talmo::panel
{

/** Rows per column for a list of items of a given height in an area of that height: at most kMaxRows, fewer
    when the area is shorter (at least one), spread evenly over the columns that takes. */
int slotRowsPerColumn(int items, int areaHeight, int itemHeight);

class SlotList : public juce::ComboBox
{
public:
    static constexpr int kItemHeight = 20;
    static constexpr int kMaxRows = 25;
    static constexpr int kScreenMargin = 48; // left free of the area, for the menu's border and the box itself

    explicit SlotList(const juce::String& label);

    /** The list as it will open on the screen the box is on: the items with a column break every
        slotRowsPerColumn rows, the selected one ticked. */
    juce::PopupMenu slotMenu() const;

    void showPopup() override;
};

} // namespace talmo::panel
