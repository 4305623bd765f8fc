#pragma once

// The preset browser on the real panel (not on the desktop): its fixture, with no favourites file before or
// after a test, and the keys and clicks the tests give it.

#include "DialogTestSupport.h"

#include "ui/HotSpot.h"
#include "ui/panel/BrowserScreen.h"

#include <vector>

namespace talmo::test
{

inline constexpr int kPresetSpot = 0, kNextSpot = 2, kFactorySpot = 3, kUserSpot = 4;

inline juce::KeyPress key(int code)
{
    return juce::KeyPress(code);
}

inline juce::KeyPress character(juce::juce_wchar c)
{
    return juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c);
}

/** A left click (or with the menu button, a right click) released inside a hot-spot. */
inline void click(talmo::ui::HotSpot& spot, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto at = centreOf(spot);
    spot.mouseDown(mouseEvent(spot, at, at, mods));
    spot.mouseUp(mouseEvent(spot, at, at, mods));
}

inline void clickAt(talmo::panel::BrowserScreen& browser, juce::Point<int> at)
{
    browser.mouseDown(mouseEvent(browser, at.toFloat(), at.toFloat()));
}

inline std::vector<juce::String> listedNames(const talmo::panel::BrowserScreen& browser)
{
    std::vector<juce::String> out;
    for (const auto& row : browser.rows())
        if (!row.isHeading())
            out.push_back(row.text);
    return out;
}

inline int selectedProgram(const talmo::panel::BrowserScreen& browser)
{
    const int row = browser.selectedRow();
    return row < 0 ? -1 : browser.rows()[static_cast<size_t>(row)].program;
}

class Browser : public PanelFixture
{
protected:
    void SetUp() override
    {
        favouritesFile().deleteRecursively();
        PanelFixture::SetUp();
    }

    void TearDown() override
    {
        PanelFixture::TearDown();
        favouritesFile().deleteRecursively(); // the other tests' panels start without stars or matching
    }

    juce::File favouritesFile() const
    {
        return PresetManager::presetFolder().getChildFile(talmo::BrowserSettings::kFileName);
    }

    talmo::panel::BrowserScreen& openBrowser()
    {
        click(panel().hotSpot(kPresetSpot));
        return panel().presetBrowser();
    }

    void type(const juce::String& text)
    {
        for (const auto c : text)
            panel().presetBrowser().keyPressed(character(c));
    }

    /** The editor closed and the processor gone, then both made again: a restart of the app. */
    void restart()
    {
        editor.reset();
        processor.reset();
        PanelFixture::SetUp();
    }
};

} // namespace talmo::test
