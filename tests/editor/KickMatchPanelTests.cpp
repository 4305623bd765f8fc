// "Match kick..." on the real panel: a recorded kick dropped on the main screen or chosen in the load menu is
// searched for off the message thread, its progress on the preset display, and the match played as one undo
// step with the sound before it on the other side of A/B; Escape, bad files and a closing editor.
#include "PanelTestSupport.h"

#include "AudioFile.h"
#include "FactoryPresets.h"
#include "InputProblem.h"
#include "ReferenceCheck.h"
#include "SearchSpace.h"
#include "TestKicks.h"
#include "ui/MainDisplay.h"
#include "ui/AbControl.h"
#include "ui/DotMatrix.h"
#include "ui/panel/MatchRun.h"
#include "ui/panel/PresetBrowser.h"
#include "ui/PresetMatrix.h"
#include "ui/panel/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace talmo::test;

using talmo::panel::TalmoPanel;

namespace
{
constexpr int kRate = 8000; // the lowest rate the search judges at: the quickest search
constexpr double kQuickEffort = 0.05; // the smallest budget the command takes
constexpr double kLongEffort = 10.0;  // a search these tests stop: far longer than any wait in them
constexpr int kSearchThreads = 2;
constexpr juce::uint32 kSearchWaitMs = 120000; // a quick search on a loaded machine in the sanitizer build

/** Runs the message loop until a condition holds or kSearchWaitMs have passed, calling watch on every turn. */
bool pumpUntilSearched(const std::function<bool()>& condition, const std::function<void()>& watch = {})
{
    // The timeout is a bound on a hang and not a fixed wait: a condition that already holds
    // returns at once, without dispatching a message or calling watch.
    const auto end = juce::Time::getMillisecondCounter() + kSearchWaitMs;
    while (!condition() && juce::Time::getMillisecondCounter() < end)
    {
        // A turn with no message pending sleeps 1 ms, so the wait doesn't spin on a core the
        // search threads could use.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
        // Called after the dispatch, so watch sees the panel as the message just handled left it.
        // A state that lasts a few messages can be caught here, though it is gone by the time the
        // condition holds.
        if (watch)
            watch();
    }
    // Asked once more, so a condition that came true in the last turn before the deadline still
    // counts; a timeout gives false for the caller's ASSERT.
    return condition();
}

/** The process's threads named as the search names its threads, each with its nice value. */
std::vector<int> searchThreadNiceness()
{
    std::vector<int> found;
    // Linux lists a process's threads here as directories named by thread id, so the file name
    // read as a number below is the id.
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        // The kernel ends comm with a newline, hence the trim, and cuts a thread's name to 15
        // characters: a longer kThreadName would match nothing here.
        if (task.getChildFile("comm").loadFileAsString().trim() != talmo::panel::MatchRun::kThreadName)
            continue;
        // getpriority may return -1 as a real nice value, so errno, cleared first, is what tells
        // an error from a result. A thread that ended after the listing sets it and is left out.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(task.getFileName().getIntValue()));
        if (errno == 0)
            found.push_back(nice);
    }
    return found;
}

// A steady 55 Hz tone at kRate. Its level does not fall, so it has no hit to find: 2.0 s gives
// 16000 samples, 110 whole periods at one loudness.
std::vector<float> sine(double seconds, double amplitude)
{
    std::vector<float> x(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 55.0 * static_cast<double>(i) / kRate));
    return x;
}
} // namespace

// Gives each test a panel whose search is set to the quickest effort, and a folder for its
// reference files. A test that needs a search still running while it looks must raise effort
// before the drop or click that starts it.
class KickMatchPanel : public PanelFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: match() below reaches through the panel, which has to exist by
        // then.
        PanelFixture::SetUp();
        // A name not yet in use, so the recursive delete in TearDown removes nothing that was
        // there before the test.
        folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getNonexistentChildFile("references", "");
        ASSERT_TRUE(folder.createDirectory());
        match().run().effort = kQuickEffort;
        match().run().threads = kSearchThreads;
    }

    void TearDown() override
    {
        PanelFixture::TearDown();
        folder.deleteRecursively();
    }

    talmo::panel::ReferenceMatch& match() { return panel().kickMatch(); }

    /** A kick TALMO makes, as a recorded file: a short factory preset rendered for 0.2 s. */
    juce::File referenceKick(const char* name = "reference.wav")
    {
        const auto file = folder.getChildFile(name);
        const auto sound = talmo::match::paramsOf(talmo::buildFactoryPresets()[63].values);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
        // method returns the file. At kRate the 0.2 s are 1600 samples.
        EXPECT_TRUE(talmo::match::kicks::writeWav(file.getFullPathName().toStdString(),
                                                  talmo::match::kicks::renderKick(sound, kRate, 0.2), kRate));
        return file;
    }

    /** Drops files on the centre of the main screen, as the window system hands a drop to the panel. */
    void drop(const juce::File& file)
    {
        const auto at = panel().mainScreen().getBounds().getCentre();
        // A failed ASSERT here leaves drop alone and not the test that called it; the test then
        // fails at its own checks of the display.
        ASSERT_TRUE(panel().isInterestedInFileDrag({ file.getFullPathName() }));
        panel().filesDropped({ file.getFullPathName() }, at.x, at.y);
    }

    // Waits for the run to end, however it ends: finished, stopped or refused for its file. The
    // tests then pump messages a little longer before they read the display, since the end of the
    // run and the text about it need not come in the same turn.
    bool searched()
    {
        return pumpUntilSearched([&] { return !match().run().running(); });
    }

    juce::String line1() { return panel().presetDisplay().line1; }
    juce::String line2() { return panel().presetDisplay().line2; }
    std::vector<float> live() { return processor->history.live.capture(); }

    juce::File bankFile() const { return processor->presetManager.folder().getChildFile("user_presets.xml"); }

    juce::File folder;
};

TEST_F(KickMatchPanel, ADroppedKickIsPlayedAsOneUndoStepWithTheSoundBeforeOnTheOtherSide)
{
    processor->setCurrentProgram(4);
    setPlain("l1_decay", 1.7f); // an edited sound: the one kept must be the live one, not its preset
    // Cleared after the program change and the edit, so the match is the one step on the stack.
    // The second undo below can return false only because of this.
    processor->history.clear();
    const auto before = live();
    // A missing bank file also reads as an empty string, so whether it exists is compared
    // separately.
    const auto bankBefore = bankFile().loadFileAsString();
    const bool bankExisted = bankFile().existsAsFile();

    drop(referenceKick());
    EXPECT_TRUE(match().run().running());
    EXPECT_EQ(line1(), "MATCHING reference.wav");
    // Latched while the loop runs: the result takes over the second line when the search ends, and
    // a check made afterwards would find no bar. A leading '#' means at least the first cell has
    // filled.
    bool barShown = false;
    ASSERT_TRUE(pumpUntilSearched([&] { return !match().run().running(); },
                                  [&] { barShown = barShown || line2().startsWith("#"); }));
    EXPECT_TRUE(barShown) << "the progress bar never moved on the display";
    pumpMessages(100);

    const auto matched = live();
    EXPECT_NE(matched, before);
    EXPECT_EQ(line1(), "MATCHED reference.wav");
    EXPECT_TRUE(line2().contains(" DB, BEST PRESET ")) << line2();
    EXPECT_EQ(processor->presetManager.currentIndex, 4) << "the match is no preset";
    // ASSERT, because the next lines look inside the optional.
    ASSERT_TRUE(processor->history.ab().other.has_value());
    EXPECT_EQ(processor->history.ab().other->values, before) << "the sound before is on the other side";
    EXPECT_FALSE(processor->history.ab().bActive) << "the match plays on the side that was playing";
    EXPECT_EQ(bankFile().existsAsFile(), bankExisted);
    EXPECT_EQ(bankFile().loadFileAsString(), bankBefore) << "the user bank is never written";

    // One step: undo gives back the sound and the A/B pair, redo the match.
    ASSERT_TRUE(processor->history.undo());
    EXPECT_EQ(live(), before);
    // Before the match the other side was empty, and undo has to bring that back too. Restoring
    // the values alone would leave the old sound behind on the switch.
    EXPECT_FALSE(processor->history.ab().other.has_value());
    EXPECT_FALSE(processor->history.undo()) << "the match was more than one step";
    ASSERT_TRUE(processor->history.redo());
    EXPECT_EQ(live(), matched);

    // The A/B switch plays the sound before, and the match again.
    panel().abSwitch().onClick();
    EXPECT_EQ(live(), before);
    panel().abSwitch().onClick();
    EXPECT_EQ(live(), matched);
}

TEST_F(KickMatchPanel, EscapeStopsTheSearchAndASecondKickWhileOneRunsIsRefused)
{
    // Set before the drop so the search can't finish by itself while the refusals are tried;
    // Escape is what ends it.
    match().run().effort = kLongEffort;
    const auto before = live();
    processor->history.clear();
    drop(referenceKick("first.wav"));
    // Waits for the first reported progress, so the second drop meets a search well under way and
    // not one that is just starting.
    ASSERT_TRUE(pumpUntilSearched([&] { return match().run().fraction() > 0; }));

    drop(referenceKick("second.wav"));
    EXPECT_EQ(line1(), "ONE AT A TIME - ESC STOPS IT");
    EXPECT_TRUE(match().run().running());
    // The refusal gives way to the first kick's name again, which also shows that the running
    // search was neither replaced nor restarted under the second name.
    ASSERT_TRUE(pumpUntilSearched([&] { return line1() == "MATCHING first.wav"; })) << "the refusal is said for a while";
    panel().menuChosen(talmo::panel::matchKickItem);
    // JUCE's own chooser would be a direct child of the panel, as the load menu's test finds it,
    // so looking through the children is enough here.
    for (auto* child : panel().getChildren())
        EXPECT_EQ(dynamic_cast<juce::FileChooserDialogBox*>(child), nullptr) << "a chooser opened while one runs";
    pumpMessages(50);
    EXPECT_EQ(line1(), "ONE AT A TIME - ESC STOPS IT") << "the menu's choice is refused too";

    // The return value says whether the panel used the key. False leaves it for whoever else wants
    // it, and the search goes on.
    EXPECT_FALSE(panel().keyPressed(juce::KeyPress('x'))) << "only Escape stops it";
    EXPECT_TRUE(panel().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    // Escape asks for the stop; the threads may take a moment to notice, so the test waits for the
    // run to end before it reads the outcome.
    ASSERT_TRUE(searched());
    pumpMessages(100);
    EXPECT_EQ(line1(), "MATCH STOPPED");
    EXPECT_EQ(live(), before) << "a stopped search changes nothing";
    EXPECT_FALSE(processor->history.canUndo());
    EXPECT_FALSE(panel().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "Escape is free again";

    // The next kick is searched for.
    drop(referenceKick("second.wav"));
    EXPECT_EQ(line1(), "MATCHING second.wav");
    EXPECT_TRUE(match().run().running());
    // The effort is still kLongEffort, so this search has to be stopped too.
    EXPECT_TRUE(panel().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(searched());
}

TEST_F(KickMatchPanel, BadFilesAreNamedOnTheDisplayInTheCommandsWordsAndChangeNothing)
{
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before it is dropped.
    std::ofstream(folder.getChildFile("notes.wav").getFullPathName().toStdString()) << "not a sound\n";
    struct Case
    {
        const char* what;
        const char* file;
        std::vector<float> samples; // written as a WAV when not empty
        const char* says;
    };
    // The expected texts are beginnings, compared with startsWith: the 11 s row stops before the
    // limits it would go on to name. The comparison with the command's own message below covers
    // the rest.
    const Case cases[] = {
        { "text", "notes.wav", {}, "'notes.wav' is not audio that can be read" },
        { "a missing file", "missing.wav", {}, "'missing.wav' cannot be read (No such file or directory)" },
        { "silence", "silent.wav", std::vector<float>(kRate, 0.0f), "'silent.wav' is silent" },
        { "a held tone", "tone.wav", sine(2.0, 0.5), "'tone.wav' holds no hit" },
        { "11 s", "long.wav", std::vector<float>(11 * kRate, 0.1f), "'long.wav' is 11.0 s long; a reference kick is" },
    };
    const auto before = live();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = folder.getChildFile(c.file);
        // Two rows write nothing here: notes.wav already exists from above, and missing.wav has to
        // stay missing.
        if (!c.samples.empty())
        {
            ASSERT_TRUE(talmo::match::kicks::writeWav(file.getFullPathName().toStdString(), c.samples, kRate));
        }

        // The command's message for the same file, as it reads and checks it, with its path given as its name.
        const auto path = file.getFullPathName().toStdString();
        // Stays empty if the file passes the check, and the comparison with the panel's message
        // then fails, so a row that stops being a bad file is noticed.
        juce::String command;
        try
        {
            talmo::match::checkReference(talmo::match::readAudioFile(path), path);
        }
        catch (const talmo::match::InputProblem& e)
        {
            // The command names the file by its full path and the panel by its name alone; with
            // the one put for the other the two must agree to the letter.
            command = juce::String(e.what()).replace(file.getFullPathName(), file.getFileName());
        }

        drop(file);
        ASSERT_TRUE(searched());
        pumpMessages(50);
        EXPECT_EQ(line1(), "CANNOT MATCH");
        const auto& message = match().notice().message();
        EXPECT_TRUE(message.startsWith(c.says)) << message;
        EXPECT_EQ(message, command);
        // The display shows a comma where the message has a semicolon, as in "11.0 s long; a
        // reference". The second line is then the message's opening, as it stands before scrolling
        // begins.
        EXPECT_TRUE(message.replaceCharacter(';', ',').startsWith(line2())) << line2();
        EXPECT_LE(line2().length(), talmo::ui::PresetMatrix::kLine2Chars);
        EXPECT_EQ(live(), before);
    }
}

TEST_F(KickMatchPanel, TheSearchRunsAtALowerPriorityAndStopsWhenTheEditorCloses)
{
    match().run().effort = kLongEffort;
    errno = 0;
    // The nice value of the thread running this test, which is the one that drives the panel; the
    // search threads are measured against it.
    const int panelNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_EQ(errno, 0);
    drop(referenceKick());

    // The search's own thread and the threads it starts for each stage.
    std::vector<int> niceness;
    // The list is kept from the same look that satisfied the wait, so the loop below judges
    // threads that were alive together. A new listing could miss one that ended with its stage.
    ASSERT_TRUE(pumpUntilSearched([&] {
        niceness = searchThreadNiceness();
        return niceness.size() >= 2;
    }));
    // Linux holds nice values at 19, hence the min: a panel thread already at 19 expects 19 and
    // not a sum past the end of the range.
    for (const int nice : niceness)
        EXPECT_EQ(nice, std::min(19, panelNice + talmo::panel::MatchRun::kNiceIncrement));

    // Closing the editor mid-search stops it: its threads are gone when the editor is.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    editor.reset();
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, kAnswerWaitMs) << "closing waited for the search";
    // Checked straight after the reset, with no messages pumped between: destroying the editor has
    // to wait for the threads to end, not just tell them to.
    EXPECT_TRUE(searchThreadNiceness().empty());
    // After the editor, which refers to its processor and so must go first.
    processor.reset();
}

TEST_F(KickMatchPanel, TheLoadMenusMatchKickOpensAnAudioFileChooserWhoseFileIsSearchedFor)
{
    using namespace talmo::panel;
    const auto menu = browserMenu(processor->presetManager, loadMenu);
    // The iterator doesn't enter submenus by default, so the item has to be at the menu's top
    // level, with id and text on the same item.
    bool listed = false;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        listed = listed || (it.getItem().itemID == matchKickItem && it.getItem().text == "Match kick...");
    EXPECT_TRUE(listed);
    // Applying the choice just reports it through this flag; opening the chooser is the panel's
    // part, tried below through menuChosen.
    EXPECT_TRUE(applyMenuResult(processor->presetManager, matchKickItem).matchKick);

    // A native dialog is not made of JUCE components, so the rest of the test could not find or
    // press its parts. The menu checks above have already run.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own chooser is installed and used";
    const auto reference = referenceKick();
    panel().menuChosen(matchKickItem);
    juce::FileChooserDialogBox* dialog = nullptr;
    for (auto* child : panel().getChildren())
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(child))
            dialog = box;
    ASSERT_NE(dialog, nullptr) << "the chooser is not drawn in the panel";
    // Compares addresses: the chooser must use the panel's own look-and-feel object, not another
    // of the same class.
    EXPECT_EQ(&dialog->getLookAndFeel(), &panel().panelLookAndFeel());

    // Depth first, giving the first component that passes the test, the root included. It is a
    // std::function and not auto because the lambda calls itself by name.
    std::function<juce::Component*(juce::Component&, const std::function<bool(juce::Component&)>&)> find =
        [&](juce::Component& c, const std::function<bool(juce::Component&)>& test) -> juce::Component* {
        if (test(c))
            return &c;
        for (auto* child : c.getChildren())
            if (auto* found = find(*child, test))
                return found;
        return nullptr;
    };
    auto* browser = dynamic_cast<juce::FileBrowserComponent*>(
        find(*dialog, [](juce::Component& c) { return dynamic_cast<juce::FileBrowserComponent*>(&c) != nullptr; }));
    ASSERT_NE(browser, nullptr);
    // Judged by name alone, as these files don't exist; "kick.AIFF" holds the filter to ignoring
    // case.
    for (const char* name : { "kick.wav", "kick.AIFF", "kick.flac", "kick.aif" })
        EXPECT_TRUE(browser->isFileSuitable(folder.getChildFile(name))) << name;
    EXPECT_FALSE(browser->isFileSuitable(folder.getChildFile("kick.talmopreset")));

    auto* name = dynamic_cast<juce::TextEditor*>(
        find(*dialog, [](juce::Component& c) { return dynamic_cast<juce::TextEditor*>(&c) != nullptr; }));
    ASSERT_NE(name, nullptr);
    name->setText(reference.getFullPathName());
    // The first text button in child order that isn't "Cancel". Another one placed before the open
    // button would be taken in its stead.
    auto* open = dynamic_cast<juce::TextButton*>(find(*dialog, [](juce::Component& c) {
        auto* b = dynamic_cast<juce::TextButton*>(&c);
        return b != nullptr && b->getButtonText() != "Cancel";
    }));
    ASSERT_NE(open, nullptr);
    match().run().effort = kLongEffort; // stopped as soon as it is seen to run
    // JUCE posts this click as a message, so nothing has happened when the call returns and the
    // display is awaited.
    open->triggerClick();
    EXPECT_TRUE(pumpUntil([&] { return line1() == "MATCHING reference.wav"; })) << line1();
    EXPECT_TRUE(match().run().running());
    panel().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(searched());
}

TEST_F(KickMatchPanel, TheDisplayDrawsTheBarAndTheMessagesAt1xAnd2x)
{
    const auto display = panel().presetDisplay().getBounds();
    const auto artefacts = juce::File(TALMO_ARTEFACT_DIR);
    artefacts.createDirectory();
    // Counts the pixels of an area brighter than 0.6, a threshold that separates lit dots from the
    // dimmer background and unlit ones.
    const auto lit = [](const juce::Image& image, juce::Rectangle<int> area) {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
        return count;
    };
    auto& notice = match().notice();
    const double now = juce::Time::getMillisecondCounterHiRes();
    // The order of the rows matters: matched() is given no file name, so the one it shows comes
    // from the started() call in the row before.
    const struct
    {
        const char* picture;
        std::function<void()> state;
    } states[] = {
        { "running", [&] { notice.started("reference.wav"); notice.progressed(0.5, 3.21); } },
        { "matched", [&] { notice.matched(1.23, 4.56, now); } },
        { "failed", [&] { notice.failed("'/x/tone.wav' holds no hit: no onset after which the sound falls 20 dB below",
                                        "/x/tone.wav", now); } },
    };
    for (const int scale : { 1, 2 })
        for (const auto& s : states)
        {
            SCOPED_TRACE(juce::String(s.picture) + " at " + juce::String(scale) + "x");
            s.state();
            // Called by hand to carry the notice's state onto the display at once, without waiting
            // for the timer.
            panel().timerCallback();
            editor->setSize(TalmoPanel::kWidth * scale, TalmoPanel::kHeight * scale);
            // The area is scaled with the editor and taken at factor 1, so the image is the
            // display alone in real pixels with its top left corner at 0, 0. The areas measured
            // below count from that corner.
            const auto image = editor->createComponentSnapshot(
                { display.getX() * scale, display.getY() * scale, display.getWidth() * scale, display.getHeight() * scale },
                true, 1.0f);
            image.convertedToFormat(juce::Image::ARGB);
            juce::FileOutputStream out(artefacts.getChildFile(juce::String("match-") + s.picture + "-" +
                                                              juce::String(scale) + "x.png"));
            // JUCE opens an existing file for appending. Without going back to the start and
            // truncating, a second run would add its picture after the old one.
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(image, out);

            // Both lines lit, the second to its last character; on the running display the filled half of the
            // bar is lit more than the rest.
            // The cells of characters fromChar .. fromChar + chars - 1, as the dots of '#' (every row and
            // column lit) fill them.
            const auto line = [&](float y, int fromChar, int chars) {
                const auto cells = [y](int n) {
                    return talmo::ui::dotMatrixPath(juce::String::repeatedString("#", n), y, n).getBounds();
                };
                // Measured from the line's start and then cut on the left: for fromChar 9 and
                // chars 1, ten cells less the first nine leave the tenth.
                auto area = cells(fromChar + chars);
                // With no characters before the area there are no dots to measure, so its left
                // edge stays that of the first cell.
                if (fromChar > 0)
                    area.setLeft(cells(fromChar).getRight());
                // Rounds outwards, so dots lying partly on an edge pixel are counted.
                return area.transformedBy(juce::AffineTransform::scale(static_cast<float>(scale)))
                    .getSmallestIntegerContainer();
            };
            using talmo::ui::PresetMatrix;
            EXPECT_GT(lit(image, line(PresetMatrix::kLine1Y, 0, PresetMatrix::kLine1Chars)), 0);
            // Trailing spaces light nothing; without the trim, the last character checked below
            // could be one of them.
            const auto second = panel().presetDisplay().line2.trimEnd();
            EXPECT_LE(second.length(), PresetMatrix::kLine2Chars);
            EXPECT_GT(lit(image, line(PresetMatrix::kLine2Y, second.length() - 1, 1)), 0) << second;
            if (juce::String(s.picture) == "running")
            {
                // Progress stands at 0.5, so the first half of the bar is full and the second
                // unfilled. Both areas span the same number of cells, which makes their counts
                // comparable.
                const int half = talmo::panel::MatchNotice::kBarChars / 2;
                EXPECT_GT(lit(image, line(PresetMatrix::kLine2Y, 0, half)),
                          3 * lit(image, line(PresetMatrix::kLine2Y, half, half)));
            }
        }
}

TEST(MatchNotice, ALongMessageScrollsThroughTheSecondLineTwiceAndTheBarFillsWithTheSearch)
{
    using talmo::panel::MatchNotice;
    const juce::String message = "'tone.wav' holds no hit: no onset after which the sound falls 20 dB below its "
                                 "loudest (a held tone or steady noise is no kick)";
    // One step moves the window by one character, so this many bring the last character into view:
    // 100 characters in a window of 30 would take 70.
    const int steps = message.length() - MatchNotice::kLine2Chars;
    // One pass holds at the start, makes the steps, and holds again at the end.
    const double pass = 2 * MatchNotice::kScrollHoldMs + steps * MatchNotice::kScrollStepMs;
    MatchNotice notice;
    notice.started("tone.wav");
    notice.failed(message, "/x/tone.wav", 0.0);
    const auto window = [&](int from) { return message.substring(from, from + MatchNotice::kLine2Chars); };
    // The moments lie 1 ms to either side of a change: at pass - 1 the end of the message still
    // stands, at pass + 1 it starts over, and after the second pass there are no lines at all. The
    // notice failed at 0.0, so atMs is also the time since then.
    const struct
    {
        double atMs;
        juce::String shows; // empty: the preset again
    } moments[] = {
        { 0.0, window(0) },
        { MatchNotice::kScrollHoldMs - 1, window(0) },
        { MatchNotice::kScrollHoldMs + MatchNotice::kScrollStepMs * 3 + 1, window(3) },
        { pass - 1, window(steps) },
        { pass + 1, window(0) },
        { 2 * pass - 1, window(steps) },
        { 2 * pass + 1, {} },
    };
    for (const auto& m : moments)
    {
        const auto lines = notice.lines(m.atMs);
        EXPECT_EQ(lines.has_value(), m.shows.isNotEmpty()) << m.atMs;
        if (lines)
        {
            EXPECT_EQ(lines->first, "CANNOT MATCH");
            EXPECT_EQ(lines->second, m.shows) << m.atMs;
        }
    }

    // A short message stands for kShowMs; a search's bar fills with its part done.
    notice.matched(1.0, 2.0, 0.0);
    EXPECT_TRUE(notice.lines(MatchNotice::kShowMs - 1).has_value());
    EXPECT_FALSE(notice.lines(MatchNotice::kShowMs + 1).has_value());
    notice.started("kick.wav");
    for (const double part : { 0.0, 0.5, 1.0 })
    {
        notice.progressed(part, 2.5);
        const auto bar = notice.lines(0.0)->second.substring(0, MatchNotice::kBarChars);
        // The number of '#' is the length lost by removing them. The cast drops a fraction, so a
        // cell counts once it is wholly earned.
        EXPECT_EQ(bar.length() - bar.removeCharacters("#").length(),
                  static_cast<int>(part * MatchNotice::kBarChars)) << bar;
        EXPECT_LE(notice.lines(0.0)->second.length(), MatchNotice::kLine2Chars);
    }
}
