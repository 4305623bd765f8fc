// The preset browser driven as a user does, with a real click and real keys (XTest): the keys reach the
// browser, not a control of the panel.
#include "DesktopPanel.h"

#include "ui/HotSpot.h"
#include "ui/panel/BrowserScreen.h"

#include <gtest/gtest.h>

using namespace talmo::test;

namespace
{
constexpr int kPresetSpot = 0;
} // namespace

class BrowserKeys : public DesktopPanelFixture
{
protected:
    // The settings file is removed after the base teardown, so that stars or a loudness setting
    // from one test do not reach the next.
    void TearDown() override
    {
        DesktopPanelFixture::TearDown();
        PresetManager::presetFolder().getChildFile(talmo::BrowserSettings::kFileName).deleteFile();
    }
};

TEST_F(BrowserKeys, ClickedOpenSearchedMovedAndLoadedWithRealKeys)
{
    fillSlots({});
    processor->presetManager.selectProgram(0);
    auto& browser = panel().presetBrowser();
    // Visibility alone is not enough: real keys go to whatever holds the focus, and letters typed
    // too early would miss the search.
    ASSERT_TRUE(after([&] { restAndClick(screenCentre(panel().hotSpot(kPresetSpot))); },
                      [&] { return browser.isVisible() && browser.hasKeyboardFocus(false); }));

    const auto names = [&] {
        juce::StringArray out;
        for (const auto& row : browser.rows())
            if (!row.isHeading())
                out.add(row.text);
        return out;
    };
    typeText("iron");
    ASSERT_TRUE(pumpUntil([&] { return browser.filter().search == "IRON"; })) << browser.filter().search;
    const auto found = names();
    ASSERT_FALSE(found.isEmpty());
    for (const auto& name : found)
        EXPECT_TRUE(name.contains("IRON")) << name;

    const auto before = processor->apvts.getParameter("l1_decay")->getValue();
    // End selects the last match, so the program that Return loads must be the last name in found.
    screen.key("End");
    pumpMessages(60);
    screen.key("Return");
    // Program 0 was selected at the start, so any other index shows that the load has happened.
    ASSERT_TRUE(pumpUntil([&] { return processor->presetManager.currentIndex != 0; }));
    EXPECT_EQ(juce::String(processor->presetManager.program(processor->presetManager.currentIndex).name),
              found[found.size() - 1]);
    EXPECT_NE(processor->apvts.getParameter("l1_decay")->getValue(), before) << "the sound is the preset's";

    // This key arriving shows that the browser kept the keyboard focus after the load.
    screen.key("BackSpace");
    EXPECT_TRUE(pumpUntil([&] { return browser.filter().search == "IRO"; }));
    // The first Escape empties the search and leaves the browser open; the second closes it.
    screen.key("Escape");
    EXPECT_TRUE(pumpUntil([&] { return browser.filter().search.isEmpty(); }));
    EXPECT_TRUE(browser.isVisible());
    screen.key("Escape");
    EXPECT_TRUE(pumpUntil([&] { return !browser.isVisible(); }));
}
