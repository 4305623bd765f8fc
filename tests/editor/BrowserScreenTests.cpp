// The preset browser on the real panel: opened from the hot-spots, searched and moved through with keys and
// the mouse, presets loaded through the menus' path, stars kept in their own file across a restart.
#include "BrowserTestSupport.h"

#include "state/BankFile.h"
#include "ui/Images.h"
#include "ui/MainDisplay.h"
#include "ui/PanelLayout.h"
#include "ui/PresetMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::test;

using talmo::panel::TalmoPanel;

// Each case makes a program current, clicks one hot-spot and looks at the selected row. The user
// spot keeps a current user program, but with factory program 30 current it selects 102, the first
// filled slot.
TEST_F(Browser, OpensFromTheHotSpotsWithTheCurrentPresetSelectedAndInView)
{
    fillSlots({ 2, 40 });
    const struct
    {
        // The hot-spot clicked, the program current before the click, and the program whose row
        // must be selected after it.
        int spot, current, selected;
    } cases[] = {
        { kPresetSpot, 0, 0 },     { kPresetSpot, 57, 57 },   { kPresetSpot, 99, 99 },
        { kPresetSpot, 102, 102 }, { kPresetSpot, 140, 140 }, { kFactorySpot, 140, 140 },
        { kFactorySpot, 30, 30 },  { kUserSpot, 30, 102 },    { kUserSpot, 140, 140 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.spot) + " with " + juce::String(c.current) + " current");
        processor->presetManager.selectProgram(c.current);
        click(panel().hotSpot(c.spot));
        auto& browser = panel().presetBrowser();
        ASSERT_TRUE(browser.isVisible());
        EXPECT_EQ(selectedProgram(browser), c.selected);
        // The rows in view run from topRow up to, but not including, topRow plus visibleRows.
        EXPECT_GE(browser.selectedRow(), browser.topRow());
        EXPECT_LT(browser.selectedRow(), browser.topRow() + browser.visibleRows());
        EXPECT_EQ(processor->presetManager.currentIndex, c.current) << "opening loads nothing";
        EXPECT_FALSE(panel().mainScreen().isVisible()) << "the screen underneath is not drawn";
        // The preset display is the spot that closes the browser here, whichever of the three
        // opened it, and the next case starts from a closed one.
        click(panel().hotSpot(kPresetSpot));
        EXPECT_FALSE(browser.isVisible()) << "the preset display closes it";
        EXPECT_TRUE(panel().mainScreen().isVisible());
    }
}

// The rows form one flat list in which a heading applies to the rows after it, so the loop carries
// the latest heading along and compares it with the category of each preset.
TEST_F(Browser, ListsEveryFactoryPresetUnderItsCategoryThenTheFilledUserSlots)
{
    fillSlots({ 5 });
    auto& browser = openBrowser();
    const auto& presets = processor->presetManager;
    int presetRows = 0, headings = 0;
    juce::String heading;
    for (const auto& row : browser.rows())
    {
        if (row.isHeading())
        {
            // Kept for the rows that follow, until the next heading replaces it.
            heading = row.text;
            ++headings;
            continue;
        }
        ++presetRows;
        const auto& program = presets.program(row.program);
        EXPECT_EQ(row.text, juce::String(program.name));
        // Program numbers below 100 are factory presets with a category of their own; the rest are
        // user slots and share one heading.
        EXPECT_EQ(heading, row.program < 100 ? juce::String(program.category) : juce::String("USER BANK"));
    }
    EXPECT_EQ(presetRows, 101) << "the 100 factory presets and the one filled slot";
    EXPECT_EQ(headings, 14) << "the factory menu's 13 categories and the user bank";
    // Slot 5 is program 105, and its number is shown counted from one within the bank, as 006.
    EXPECT_EQ(browser.rows().back().program, 105);
    EXPECT_EQ(browser.rows().back().number, "006");
}

TEST_F(Browser, TypingNarrowsTheListBackspaceWidensItEscapeClearsThenCloses)
{
    fillSlots({});
    auto& browser = openBrowser();
    // Counted before typing, to show later that Escape brings the whole list back.
    const auto everything = listedNames(browser).size();

    type("hamm");
    const auto narrowed = listedNames(browser);
    ASSERT_FALSE(narrowed.empty());
    // The search looks at categories too, so this check on names alone relies on no category
    // containing these letters.
    for (const auto& name : narrowed)
        EXPECT_TRUE(name.containsIgnoreCase("HAMM")) << name;
    EXPECT_EQ(browser.filter().search, "HAMM");

    type("zzz");
    EXPECT_TRUE(listedNames(browser).empty());
    // Three steps back undo exactly the three letters just typed and leave "HAMM" as the search.
    for (int i = 0; i < 3; ++i)
        browser.keyPressed(key(juce::KeyPress::backspaceKey));
    EXPECT_EQ(listedNames(browser), narrowed);

    browser.keyPressed(key(juce::KeyPress::escapeKey));
    EXPECT_TRUE(browser.filter().search.isEmpty());
    EXPECT_EQ(listedNames(browser).size(), everything);
    EXPECT_FALSE(browser.keyPressed(character(' '))) << "a Space before any search is the panel's";
    EXPECT_FALSE(browser.keyPressed(key(juce::KeyPress::leftKey)));
    EXPECT_TRUE(browser.filter().search.isEmpty());
    EXPECT_TRUE(browser.isVisible()) << "the first Escape only clears the search";
    browser.keyPressed(key(juce::KeyPress::escapeKey));
    EXPECT_FALSE(browser.isVisible());
}

// The search text is built from factory preset 30 itself, its name's first word and then its
// category in lower case, so the test does not depend on particular preset names. A preset is
// listed when each word is found in its name or its category.
TEST_F(Browser, SearchWordsMatchTheNameOrTheCategoryInAnyOrder)
{
    fillSlots({});
    const auto& factory = processor->presetManager.factoryPresets;
    const juce::String category(factory[30].category);
    // A name without a space is taken whole.
    const juce::String firstWord = juce::String(factory[30].name).upToFirstOccurrenceOf(" ", false, false);
    auto& browser = openBrowser();
    type(firstWord.toLowerCase() + " " + category.toLowerCase());
    ASSERT_FALSE(browser.rows().empty());
    for (const auto& row : browser.rows())
    {
        if (!row.isHeading())
        {
            EXPECT_EQ(juce::String(factory[static_cast<size_t>(row.program)].category), category);
        }
    }
    // rowOf gives -1 for a program that is not listed, so this asks that preset 30 itself is among
    // the matches.
    EXPECT_NE(talmo::panel::rowOf(browser.rows(), 30), -1);
}

// Each case opens the browser on one program, presses one key and checks which program is
// selected. The page keys depend on how many rows fit, so their results are worked out in the
// loop.
TEST_F(Browser, KeysMoveTheSelectionOverHeadingsAndStopAtTheEnds)
{
    fillSlots({ 7 });
    struct Case
    {
        int from;
        int keyCode;
        int expected; // program selected
    };
    // Presets 0 ... 99 are listed in order, the filled slot last; a category heading sits between two
    // categories and is never selected.
    const Case cases[] = {
        { 10, juce::KeyPress::downKey, 11 },
        { 10, juce::KeyPress::upKey, 9 },
        { 0, juce::KeyPress::upKey, 0 },
        { 99, juce::KeyPress::downKey, 107 },
        { 107, juce::KeyPress::downKey, 107 },
        { 50, juce::KeyPress::homeKey, 0 },
        { 50, juce::KeyPress::endKey, 107 },
        { 107, juce::KeyPress::pageUpKey, -1 }, // -1: a page of presets up, worked out below
        { 0, juce::KeyPress::pageDownKey, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.from) + " key " + juce::String(c.keyCode));
        processor->presetManager.selectProgram(c.from);
        auto& browser = openBrowser();
        // A page is one row less than the view.
        const int page = browser.visibleRows() - 1;
        browser.keyPressed(key(c.keyCode));
        int expected = c.expected;
        // The first step up from slot 107 lands on 99, and the other page - 1 steps go on from
        // there; the heading between them does not count. With a page of 10 the result is 99 - 9 =
        // 90.
        if (c.keyCode == juce::KeyPress::pageUpKey)
            expected = 99 - (page - 1);
        // From program 0 a page of 10 ends on program 10, again counting presets and not the
        // headings passed.
        if (c.keyCode == juce::KeyPress::pageDownKey)
            expected = page;
        EXPECT_EQ(selectedProgram(browser), expected);
        EXPECT_FALSE(browser.rows()[static_cast<size_t>(browser.selectedRow())].isHeading());
        EXPECT_GE(browser.selectedRow(), browser.topRow());
        EXPECT_LT(browser.selectedRow(), browser.topRow() + browser.visibleRows());
        EXPECT_EQ(processor->presetManager.currentIndex, c.from) << "moving loads nothing";
        // Closed so that the next case opens it again with its own program selected.
        panel().closePresetBrowser();
    }
}

// Loads once from a search and once by moving through the whole list, and checks the program
// index, the parameter values and the request to play the sound.
TEST_F(Browser, ReturnLoadsTheSelectedPresetAndPlaysIt)
{
    fillSlots({ 3 });
    processor->presetManager.selectProgram(0);
    auto& browser = openBrowser();
    // The search alone moves the selection onto the match, so Return needs no arrow key before it.
    type("SLOT");
    browser.keyPressed(key(juce::KeyPress::returnKey));
    EXPECT_EQ(processor->presetManager.currentIndex, 103);
    // The exchange reads the flag and clears it in one step, so this request is not left standing
    // for a later check.
    EXPECT_TRUE(processor->triggerRequested.exchange(false)) << "a load from the browser is auditioned";

    // Escape clears the search first, so Home means program 0 of the full list and Down then
    // reaches program 1.
    browser.keyPressed(key(juce::KeyPress::escapeKey));
    browser.keyPressed(key(juce::KeyPress::homeKey));
    browser.keyPressed(key(juce::KeyPress::downKey));
    browser.keyPressed(key(juce::KeyPress::returnKey));
    EXPECT_EQ(processor->presetManager.currentIndex, 1);
    // The tolerance grows with the value: 0.001 for a value of 0 but about 1 for a value of 999,
    // since parameters of large range come back less exactly.
    for (const auto& [id, value] : processor->presetManager.factoryPresets[1].values)
        EXPECT_NEAR(plainValue(id.c_str()), value, 1e-3f * (1 + std::abs(value))) << id;
    EXPECT_TRUE(browser.isVisible()) << "it stays open for the next audition";
    EXPECT_TRUE(panel().presetDisplay().line2.contains(processor->presetManager.factoryPresets[1].name));
}

// Every case starts with program 40 current and aims around row 41, so a load shows as a change of
// index and a star as a change of that row only.
TEST_F(Browser, AClickOnANameLoadsItAClickOnItsStarOnlyStarsIt)
{
    fillSlots({});
    enum class Where
    {
        name,
        star,
        heading,
        belowTheLastRow
    };
    const struct
    {
        const char* what;
        Where where;
        bool loads, stars;
    } cases[] = {
        { "the name", Where::name, true, false },
        { "the star", Where::star, false, true },
        { "a heading", Where::heading, false, false },
        { "the margin under the rows", Where::belowTheLastRow, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Later cases expect 41 without a star, so the one saved by the star case is removed
        // before the browser opens.
        favouritesFile().deleteFile();
        processor->presetManager.selectProgram(40);
        auto& browser = openBrowser();
        const int row = talmo::panel::rowOf(browser.rows(), 41);
        ASSERT_GE(row, 0);
        // Looks downwards from the top row for a heading, because the click has to land on one
        // within the view.
        int heading = browser.topRow();
        while (!browser.rows()[static_cast<size_t>(heading)].isHeading())
            ++heading;
        juce::Point<int> at;
        switch (c.where)
        {
            case Where::name: at = browser.rowBounds(row).getCentre(); break;
            case Where::star: at = browser.starBounds(row).getCentre(); break;
            case Where::heading: at = browser.rowBounds(heading).getCentre(); break;
            case Where::belowTheLastRow:
                // The index one past the last visible row gives the bounds of the strip below the
                // list.
                at = browser.rowBounds(browser.topRow() + browser.visibleRows()).getCentre();
                break;
        }
        // Cleared after the program was selected, so only the click can have set it.
        processor->triggerRequested = false;
        clickAt(browser, at);
        EXPECT_EQ(processor->presetManager.currentIndex, c.loads ? 41 : 40);
        EXPECT_EQ(processor->triggerRequested.load(), c.loads);
        // Loading or starring leaves the rows in place while all presets are listed, so the index
        // found before the click still means program 41.
        EXPECT_EQ(browser.rows()[static_cast<size_t>(row)].favourite, c.stars);
        panel().closePresetBrowser();
    }
}

// Turns the wheel far beyond both ends and checks that the top row stops at its limits.
TEST_F(Browser, TheWheelScrollsTheListWithinItsEnds)
{
    fillSlots({});
    processor->presetManager.selectProgram(0);
    auto& browser = openBrowser();
    const auto wheel = [&](float deltaY, int turns) {
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        for (int i = 0; i < turns; ++i)
            browser.mouseWheelMove(mouseEvent(browser, {}, {}), details);
    };
    ASSERT_EQ(browser.topRow(), 0);
    wheel(-1.0f, 1);
    EXPECT_GT(browser.topRow(), 0) << "down";
    // Many more turns than the list needs, so the position is held by the limit and not by the
    // number of turns.
    wheel(-1.0f, 200);
    // The list stops when its last row reaches the bottom of the view: with 120 rows and 20
    // visible, the last top row would be 100.
    EXPECT_EQ(browser.topRow(), static_cast<int>(browser.rows().size()) - browser.visibleRows());
    wheel(1.0f, 200);
    EXPECT_EQ(browser.topRow(), 0);
    EXPECT_EQ(processor->presetManager.currentIndex, 0) << "scrolling loads nothing";
}

TEST_F(Browser, TheRightButtonStillOpensTheMenus)
{
    click(panel().hotSpot(kPresetSpot), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE(panel().presetBrowser().isVisible());
    // The popup is a window of its own and not a child of the panel, so it is looked for by
    // component name among the windows on the desktop.
    const auto menuShown = [] {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent(i)->getName() == "menu")
                return true;
        return false;
    };
    EXPECT_TRUE(pumpUntil(menuShown));
    // The messages pumped after this let the menu close before the fixture is taken down.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages(50);
}

// Stars one factory preset and one user slot, toggles a third preset on and off, and restarts.
// Only the first two may come back, and the bank file must hold the same bytes as before.
TEST_F(Browser, StarsSurviveARestartAndNeverTouchTheBankFile)
{
    fillSlots({ 4 });
    const auto bankFile = PresetManager::presetFolder().getChildFile(talmo::BankFile::kFileName);
    juce::MemoryBlock bankBefore;
    // Read after the slots are filled and before the first star, so a difference at the end can
    // only come from what happens between.
    ASSERT_TRUE(bankFile.loadFileAsData(bankBefore));

    processor->presetManager.selectProgram(12);
    auto& browser = openBrowser();
    browser.keyPressed(character('*')); // the selected one, preset 13
    const int row = talmo::panel::rowOf(browser.rows(), 104);
    ASSERT_GE(row, 0);
    // End only scrolls and selects; the rows stay the same, so the index found above is still
    // right and its star is now in view to be clicked.
    browser.keyPressed(key(juce::KeyPress::endKey));
    clickAt(browser, browser.starBounds(row).getCentre()); // the last row, in view after End
    const int unstarred = 40;
    processor->presetManager.selectProgram(unstarred);
    // The program was changed while the browser was open, and the star key acts on the selected
    // row, so the browser is refreshed to move its selection there.
    browser.refresh();
    browser.keyPressed(character('*'));
    browser.keyPressed(character('*')); // starred and unstarred again

    restart();
    auto& again = openBrowser();
    // With the favourites toggle on, the list holds starred presets only, in the usual order of
    // factory before user.
    clickAt(again, again.favouritesToggle().getCentre());
    std::vector<int> listed;
    for (const auto& r : again.rows())
        if (!r.isHeading())
            listed.push_back(r.program);
    EXPECT_EQ(listed, (std::vector<int> { 12, 104 }));

    juce::MemoryBlock bankAfter;
    ASSERT_TRUE(bankFile.loadFileAsData(bankAfter));
    EXPECT_EQ(bankAfter, bankBefore) << "starring writes only the favourites file";
    EXPECT_TRUE(favouritesFile().existsAsFile());
}

// Each case puts different content at the favourites path before an editor is created, then
// expects no stars, an intact bank, and a new star that can still be written when the path is a
// file.
TEST_F(Browser, ADamagedFavouritesFileMeansNoFavouritesAndIsKeptAside)
{
    const struct
    {
        const char* what;
        const char* content; // null: a folder stands at the path
        bool keptAside;      // unreadable as a whole, so moved aside before the next write
    } cases[] = {
        { "not XML", "\x01\x02 not a document", true },
        { "cut short", "<?xml version=\"1.0\"?>\n<TalmoBrowser matchLoudness=\"1\"><Favourite factory=\"A", true },
        { "another document", "<TalmoUserBank><Favourite factory=\"SUB BOOM\"/></TalmoUserBank>", true },
        { "empty", "", true },
        { "slot numbers out of range",
          "<TalmoBrowser><Favourite user=\"100\"/><Favourite user=\"-1\"/><Favourite user=\"3x\"/></TalmoBrowser>",
          false },
        { "a folder", nullptr, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The editor goes first, so no open browser holds older favourites or writes them over the
        // content placed here; the editor made below starts from that content.
        editor.reset();
        fillSlots({ 3 });
        // The pattern also matches the copy moved aside by an earlier case, which would otherwise
        // make the last check pass wrongly. Deleting recursively covers the case that leaves a
        // folder.
        for (const auto& kept : PresetManager::presetFolder().findChildFiles(juce::File::findFilesAndDirectories,
                                                                             false, "browser_favourites*"))
            kept.deleteRecursively();
        if (c.content == nullptr)
            ASSERT_TRUE(favouritesFile().createDirectory());
        else
            ASSERT_TRUE(favouritesFile().replaceWithText(c.content));
        editor.reset(static_cast<TalmoAudioProcessorEditor*>(processor->createEditorIfNeeded()));

        auto& browser = openBrowser();
        for (const auto& row : browser.rows())
            EXPECT_FALSE(row.favourite) << row.text;
        EXPECT_EQ(processor->presetManager.userSlots[3].name, "SLOT 3") << "the bank is read as ever";
        clickAt(browser, browser.favouritesToggle().getCentre());
        // Not even a heading is left when nothing is starred.
        EXPECT_TRUE(browser.rows().empty());

        // Switched off again, because an empty list has no selected row that could be starred.
        clickAt(browser, browser.favouritesToggle().getCentre());
        browser.keyPressed(character('*'));
        if (c.content == nullptr)
            continue; // nothing can be written where a folder stands; memory holds the star
        const auto root = juce::parseXML(favouritesFile());
        ASSERT_NE(root, nullptr);
        // Only the new star is in the file: the entries 100, -1 and 3x were dropped on reading and
        // are not written back.
        EXPECT_EQ(root->getNumChildElements(), 1);
        // The out-of-range case is well-formed XML with the right root, so it counts as read and
        // no copy is set aside.
        EXPECT_EQ(favouritesFile().getSiblingFile("browser_favourites unreadable.xml").existsAsFile(), c.keptAside)
            << "what could not be read is moved aside, not overwritten";
    }
}

// Saves pictures at both sizes, then measures the larger one: the colour of a lit star, the
// darkness of bare glass, and two empty areas against the background composed from the same
// images.
TEST_F(Browser, ScreenshotOverTheMainScreen)
{
    fillSlots({ 0, 1 });
    processor->presetManager.selectProgram(22);
    auto& browser = openBrowser();
    // Preset 22 gets the star before the selection moves on to 23, so the pixels measured on its
    // row are not those of the selected row.
    browser.keyPressed(character('*'));
    browser.keyPressed(key(juce::KeyPress::downKey));
    clickAt(browser, browser.matchToggle().getCentre());
    panel().auditionProgram(23);
    editor->setSize(TalmoPanel::kWidth, TalmoPanel::kHeight);
    ASSERT_TRUE(savePng(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f),
                        artefact("preset-browser-1x.png")));
    editor->setSize(TalmoPanel::kWidth * 2, TalmoPanel::kHeight * 2);
    const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(savePng(image, artefact("preset-browser-2x.png")));

    // In the screen's own blue on its dark glass: a lit star, unlit glass between a row's texts.
    const auto at = [&](juce::Point<int> local) {
        // Turns a point within the browser into a pixel of the double-size picture: local (10, 5)
        // in a browser at (100, 50) becomes (220, 110).
        const auto p = (browser.getPosition() + local) * 2;
        return image.getPixelAt(p.x, p.y);
    };
    const int starred = talmo::panel::rowOf(browser.rows(), 22);
    const auto star = at(browser.starBounds(starred).getCentre());
    EXPECT_GT(star.getBlue(), 200) << star.toDisplayString(false);
    // Requiring blue well above red rules out a white or grey star, which would pass the check on
    // blue alone.
    EXPECT_GT(star.getBlue() - star.getRed(), 80) << star.toDisplayString(false);
    const auto row = browser.rowBounds(starred);
    const auto glass = at({ row.getRight() - 60, row.getCentreY() });
    EXPECT_LT(glass.getBrightness(), 0.15f) << glass.toDisplayString(false);

    // There, and under the rows, the screen is the rendered face under the main screen's rendered glass.
    using talmo::ui::Images;
    const auto* face = Images::asset("browser_face");
    ASSERT_NE(face, nullptr);
    // Pixels are compared one to one below, so this scale has to equal the factor 2 by which the
    // editor was enlarged.
    constexpr int s = talmo::ui::layout::kImageScale;
    const auto& screen = talmo::ui::layout::mainDisplay;
    juce::Image expected(juce::Image::ARGB, browser.getWidth() * s, browser.getHeight() * s, true);
    {
        // The block ends the Graphics object before any pixel is read, so the drawing is complete
        // by then.
        juce::Graphics g(expected);
        // The face is placed in panel coordinates, so the screen's origin is subtracted before
        // scaling; parts of it beyond the screen fall outside the image.
        g.drawImageAt(Images::get("browser_face"), juce::roundToInt((face->x - screen.x) * s),
                      juce::roundToInt((face->y - screen.y) * s));
        // The glass goes on last, because it lies over the face.
        g.drawImageAt(Images::get("glass_main"), 0, 0);
    }
    // Both areas are inset by a few units, so that the edges of neighbouring rows and texts do not
    // count.
    const juce::Rectangle<int> empty[] = {
        { row.getRight() - 70, row.getY() + 3, 20, row.getHeight() - 6 }, // between a row's name and its star
        { browser.getWidth() / 2 - 20, browser.rowBounds(browser.topRow() + browser.visibleRows()).getY() + 2, 40,
          6 }, // under the last row
    };
    for (const auto& area : empty)
    {
        SCOPED_TRACE(area.toString());
        double difference = 0;
        // The areas are in unscaled units and the loops run over image pixels, hence the factor s
        // on each bound.
        for (int y = area.getY() * s; y < area.getBottom() * s; ++y)
            for (int x = area.getX() * s; x < area.getRight() * s; ++x)
            {
                const auto shown = image.getPixelAt(browser.getX() * s + x, browser.getY() * s + y);
                const auto made = expected.getPixelAt(x, y);
                difference += std::abs(shown.getRed() - made.getRed()) + std::abs(shown.getGreen() - made.getGreen())
                              + std::abs(shown.getBlue() - made.getBlue());
            }
        // Divides by the number of channel values. An area of 40 by 6 at a scale of 2 has 960
        // pixels and 2880 values, so the sum must stay under 5760; a mean allows for small
        // rounding differences in blending.
        EXPECT_LT(difference / (3.0 * area.getWidth() * area.getHeight() * s * s), 2.0) << "mean per channel";
    }
}
