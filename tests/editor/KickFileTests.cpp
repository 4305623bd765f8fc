// The kick as a WAV file: the same bytes as talmo-render for the same sound, the cache's temporary files and
// names, the menu export, and the body tuner's menu and pop-up pitch.

#include "PanelTestSupport.h"

#include "../render/RenderTestSupport.h"
#include "tools/render/BodySound.h"
#include "tools/render/ChannelAverage.h"
#include "tools/render/NoteNames.h"
#include "tools/render/PitchEstimator.h"
#include "ui/panel/BodyPitch.h"
#include "ui/panel/BodyTune.h"
#include "ui/panel/DraggedKicks.h"
#include "ui/panel/KickExport.h"
#include "ui/panel/KickFileCache.h"
#include "ui/panel/KickRender.h"
#include "ui/panel/PresetBrowser.h"
#include "state/FileActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace talmo::test
{
namespace
{

using Settings = std::vector<std::pair<const char*, float>>;

// The settings are in each parameter's own units, such as 41.0 for l1_tune, not in the 0 to 1
// range the host uses. The same pairs feed both the live processor and the tool's command line.
struct SoundCase
{
    const char* what;
    int program;
    Settings settings;
};

/** What a user hears in the panel: a program chosen, then knobs turned. */
void dialIn(TalmoAudioProcessor& live, const SoundCase& c)
{
    // The program has to come first: the settings are changes on top of it. Each is converted to 0
    // to 1, which is what setValueNotifyingHost takes.
    live.setCurrentProgram(c.program);
    for (const auto& [id, value] : c.settings)
    {
        auto* parameter = live.apvts.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
}

/** The shortest text that reads back as the same float ("1" for a switch, "1.39999998" for 1.4f). */
std::string valueText(float v)
{
    // Nine significant digits are enough to bring any float back unchanged. The longest such text,
    // sign and exponent included, is well under 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// The output path is the same for each run in a folder, so the bytes are read into memory before a
// later run overwrites them. Failure is only expected against, not asserted, because gtest's fatal
// checks need a void function.
juce::MemoryBlock runToolToFile(std::vector<std::string> args, const cli::test::ScratchFolder& folder)
{
    const auto path = folder.path("tool.wav");
    args.insert(args.end(), { "-o", path });
    const auto run = cli::test::runTool(args);
    EXPECT_EQ(run.code, 0) << run.err;
    juce::MemoryBlock bytes;
    juce::File(juce::String(path)).loadFileAsData(bytes);
    return bytes;
}

/** talmo-render's file, run in-process with its defaults, of the program with the knobs set as given. */
juce::MemoryBlock renderToolFile(const SoundCase& c, const cli::test::ScratchFolder& folder)
{
    // Builds, for example, --preset 12 --set l1_tune=41. The full float text matters, since a
    // rounded value could change the rendered bytes.
    std::vector<std::string> args { "--preset", std::to_string(c.program) };
    for (const auto& [id, value] : c.settings)
        args.insert(args.end(), { "--set", std::string(id) + "=" + valueText(value) });
    return runToolToFile(args, folder);
}

/** talmo-render's file of the sound as "Export current preset..." writes it: every value, in full. */
juce::MemoryBlock renderToolFile(const PresetManager& presets, const cli::test::ScratchFolder& folder)
{
    // The callback is the exporter's way of reporting an error, so any message it sends fails the
    // test with that text.
    const auto preset = folder.file("sound.talmopreset");
    EXPECT_TRUE(fileactions::exportPreset(presets, preset, [](const juce::String& text) { ADD_FAILURE() << text; }));
    return runToolToFile({ "--preset-file", preset.getFullPathName().toStdString() }, folder);
}

// Gives an empty block for a file that does not exist, so comparing two missing files would
// succeed; callers check existence or size where that matters.
juce::MemoryBlock fileBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

class KickFile : public EditorFixture
{
};

TEST_F(KickFile, TheFileOfASoundIsTalmoRendersFileOfItByteForByte)
{
    // The rows cover an untouched program, a changed one, a long decay and a muted layer, where
    // the length or content of the file could drift apart between panel and tool.
    const SoundCase cases[] = {
        { "a new instance's sound", 0, {} },
        { "a factory preset as chosen", 37, {} },
        { "a preset with knobs turned", 12, { { "l1_tune", 41.0f }, { "l1_decay", 1.4f }, { "l2_vol", 0.4f } } },
        { "a long body whose tail runs on", 5, { { "l1_decay", 2.5f } } },
        { "a sound with its body muted", 20, { { "l1_mute", 1.0f } } },
    };
    const cli::test::ScratchFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialIn(*processor, c);
        // The panel's side: snapshot the live values, load them into a processor made for the
        // render, and turn its output into WAV bytes.
        const auto panelFile = panel::kickWav(*panel::kickProcessor(processor->presetManager.snapshot()));
        const auto chosenInTool = renderToolFile(c, folder);
        // A plain WAV header takes 44 bytes, so more than that means there is audio. Being fatal,
        // it also keeps two empty results from counting as equal.
        ASSERT_GT(chosenInTool.getSize(), 44u);
        EXPECT_TRUE(panelFile == chosenInTool) << panelFile.getSize() << " bytes against " << chosenInTool.getSize();
        // The second route goes through a preset file holding the full sound instead of a program
        // number plus changes. All three results must agree.
        EXPECT_TRUE(panelFile == renderToolFile(processor->presetManager, folder)) << "from the exported preset";
    }
}

TEST(KickFileName, IsThePresetsNameMadeSafeForAFileSystem)
{
    // Slash, colon and question mark are dropped rather than replaced, leading dots go so the file
    // is not hidden, and an empty name falls back to a fixed one.
    const std::pair<const char*, const char*> cases[] = {
        { "DEEP SUB", "DEEP SUB.wav" },
        { "A/B: TEST?", "AB TEST.wav" },
        { "..HIDDEN", "HIDDEN.wav" },
        { "", "TALMO preset.wav" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(panel::kickFileName(name), juce::String(expected)) << name;
}

/** Runs the message loop until the cache has settled, and returns its file. */
juce::File settledFile(panel::KickFileCache& cache)
{
    // Stays false until the cache calls back, which tells a settled cache without a file apart
    // from one still at work; both would return a file that does not exist.
    bool settled = false;
    juce::File file;
    cache.whenReady([&](const juce::File& f) {
        settled = true;
        file = f;
    });
    EXPECT_TRUE(pumpUntil([&] { return settled; }));
    return file;
}

TEST_F(KickFile, TheCacheWritesEachSoundOnceIntoAFolderOfItsOwnThatGoesWithIt)
{
    // Held by pointer so that it can be destroyed in the middle of the test while the second cache
    // lives on.
    auto cache = std::make_unique<panel::KickFileCache>();
    const auto own = cache->folder();
    const auto processFolder = own.getParentDirectory();
    // The layout is three deep: the system's temporary folder, one folder for the process, and
    // inside it one for each cache.
    EXPECT_TRUE(processFolder.getFileName().startsWith("TALMO-"));
    EXPECT_EQ(processFolder.getParentDirectory(), juce::File::getSpecialLocation(juce::File::tempDirectory));
    panel::KickFileCache other;
    EXPECT_NE(other.folder(), own) << "two panels in one process share no folder";
    // Written before the first cache goes, so the last check can show that removing one cache's
    // folder leaves its sibling's file in place.
    other.prepare(processor->presetManager.snapshot(), "OTHER");
    const auto othersFile = settledFile(other);

    EXPECT_FALSE(settledFile(*cache).exists()) << "nothing asked for yet";

    auto& presets = processor->presetManager;
    cache->prepare(presets.snapshot(), "FIRST");
    const auto first = settledFile(*cache);
    EXPECT_EQ(first.getFileName(), "FIRST.wav");
    EXPECT_TRUE(first.isAChildOf(own));
    EXPECT_TRUE(fileBytes(first) == panel::kickWav(*panel::kickProcessor(presets.snapshot())));

    // No messages are pumped between this call and the check, so ready() must recognise the same
    // sound at once instead of starting over.
    cache->prepare(presets.snapshot(), "FIRST");
    EXPECT_EQ(cache->ready(), first) << "the same sound is not rendered again";
    // Kept in memory before the file is deleted, to compare the second render with the first.
    const auto firstBytes = fileBytes(first);
    ASSERT_TRUE(first.deleteFile());
    // Same sound and name as before, so the cache must look at the disk as well as at what it
    // remembers having rendered.
    cache->prepare(presets.snapshot(), "FIRST");
    const auto again = settledFile(*cache);
    EXPECT_TRUE(again.existsAsFile()) << "a file removed from under the cache is rendered again";
    EXPECT_TRUE(fileBytes(again) == firstBytes);

    // This value is normalised, 0.9 of the way through the knob's range.
    processor->apvts.getParameter("l1_tune")->setValueNotifyingHost(0.9f);
    cache->prepare(presets.snapshot(), "FIRST");
    // Asked straight after prepare, while the new render is pending: an old file offered here
    // would hand out the wrong sound.
    EXPECT_FALSE(cache->ready().exists()) << "a changed sound is not the old file";
    const auto second = settledFile(*cache);
    EXPECT_EQ(second.getFileName(), "FIRST.wav");
    // The names are equal but the paths differ, so a new render does not overwrite one that
    // another program may still be reading.
    EXPECT_NE(second, again);
    EXPECT_TRUE(fileBytes(again) == firstBytes) << "a file already handed out stays as it was";
    EXPECT_FALSE(fileBytes(second) == firstBytes);

    // Destroying the cache must take its folder and files with it.
    cache.reset();
    EXPECT_FALSE(own.exists());
    EXPECT_TRUE(othersFile.existsAsFile()) << "another cache of the process keeps its files";
}

TEST(KickFolders, OnlyThoseOfProcessesThatNoLongerRunAreSweptAway)
{
    const cli::test::ScratchFolder temporary;
    // Process 1 always runs (init); the largest pid Linux hands out is below 2^22.
    const std::pair<const char*, bool> cases[] = {
        { "TALMO-1", true },
        { "TALMO-4194304", false },
        { "TALMO-", true },
        { "TALMO-12ab", true },
        { "OTHER-4194304", true },
    };
    const auto own = "TALMO-" + juce::String(static_cast<int>(getpid()));
    // An inner folder is made too, so a sweep that could delete only empty folders would fail.
    ASSERT_TRUE(temporary.folder.getChildFile(own).getChildFile("kick-1").createDirectory());
    for (const auto& [name, kept] : cases)
        ASSERT_TRUE(temporary.folder.getChildFile(name).getChildFile("kick-1").createDirectory());
    panel::removeFoldersOfEndedProcesses(temporary.folder);
    for (const auto& [name, kept] : cases)
        EXPECT_EQ(temporary.folder.getChildFile(name).isDirectory(), kept) << name;
    EXPECT_TRUE(temporary.folder.getChildFile(own).isDirectory()) << "this process's own";
}

TEST(DraggedKicks, AreKeptUnderTheirNameNeverChangedAndTheSameBytesAreUsedAgain)
{
    const cli::test::ScratchFolder scratch;
    // Each render gets a folder of its own but the same file name, so any difference in the kept
    // name comes from the contents alone.
    const auto rendered = [&](const char* folder, const char* bytes) {
        const auto file = scratch.folder.getChildFile(folder).getChildFile("BOLT GUN.wav");
        file.getParentDirectory().createDirectory();
        file.replaceWithText(bytes);
        return file;
    };
    // Not created here: the first call has to make it.
    const auto kept = scratch.folder.getChildFile("Dragged kicks");
    // Traced down the rows: new bytes under a taken name get the next free number, and known bytes
    // return the file that already holds them. The last row must therefore find number 2 although
    // number 3 exists by then.
    const struct
    {
        const char* what;
        const char* bytes;
        const char* keptAs;
    } cases[] = {
        { "a first drag", "first sound", "BOLT GUN.wav" },
        { "the same sound again", "first sound", "BOLT GUN.wav" },
        { "another sound of the same name", "second sound", "BOLT GUN 2.wav" },
        { "a third", "third sound", "BOLT GUN 3.wav" },
        { "the second again", "second sound", "BOLT GUN 2.wav" },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // The temporary string lives until the end of this full expression, long enough for the
        // call to use its characters.
        const auto file = rendered(("render-" + juce::String(++n)).toRawUTF8(), c.bytes);
        const auto handed = panel::keepDraggedKick(file, kept);
        EXPECT_EQ(handed, kept.getChildFile(c.keptAs)) << c.what;
        EXPECT_EQ(handed.loadFileAsString(), c.bytes) << c.what;
        // Removing the source shows that the kept file is a real copy and not a link to it.
        file.getParentDirectory().deleteRecursively(); // the render's folder goes with its panel
        EXPECT_TRUE(handed.existsAsFile()) << c.what;
    }
    EXPECT_EQ(kept.getChildFile("BOLT GUN.wav").loadFileAsString(), "first sound") << "never changed";
    // Five drags, three different contents: three files, with no partial or temporary copy beside
    // them.
    EXPECT_EQ(kept.findChildFiles(juce::File::findFiles, false).size(), 3) << "nothing else left there";

    // Where no copy can be made the render's own file still goes.
    const auto file = rendered("render-last", "a sound");
    // A plain file sits where the folder should be, so no folder can be created there and no copy
    // made.
    const auto blocked = scratch.folder.getChildFile("a file, not a folder");
    ASSERT_TRUE(blocked.replaceWithText("x"));
    EXPECT_EQ(panel::keepDraggedKick(file, blocked), file);
}

TEST_F(KickFile, ASoundAskedForBeforeTheLastOneWasWrittenIsTheOneDelivered)
{
    panel::KickFileCache cache;
    auto& presets = processor->presetManager;
    // The loop is not run before the second prepare, so the first result cannot have been
    // delivered yet.
    cache.prepare(presets.snapshot(), "OLD");
    processor->setCurrentProgram(44);
    cache.prepare(presets.snapshot(), "NEW");
    // Only the last request may answer: both the name and the bytes are checked, since a mix of
    // new name and old sound would be just as wrong.
    const auto file = settledFile(cache);
    EXPECT_EQ(file.getFileName(), "NEW.wav");
    EXPECT_TRUE(fileBytes(file) == panel::kickWav(*panel::kickProcessor(presets.snapshot())));
}

TEST(KickExportFile, WritesTheRenderedFileWhereChosenOrSaysWhyNot)
{
    const cli::test::ScratchFolder folder;
    // Plain text is enough, because the export copies the file without looking inside.
    const auto rendered = folder.file("rendered.wav");
    ASSERT_TRUE(rendered.replaceWithText("RIFF bytes"));
    // Linux lets nobody create files in /proc, not even root, so the write fails whatever user
    // runs the test.
    const juce::File unwritable("/proc/kick.wav");

    // An empty expectedFile means that no output is looked for; an empty message means that the
    // callback must stay silent.
    struct Case
    {
        const char* what;
        juce::File rendered, chosen;
        bool written;
        juce::String message;
        juce::File expectedFile;
    };
    // A cancelled chooser arrives as an empty File: nothing is written, yet that is no error, so
    // no message appears. Both real failures return false with their own text.
    const Case cases[] = {
        { "a chosen name", rendered, folder.file("Kick.wav"), true, {}, folder.file("Kick.wav") },
        { "a name without the extension", rendered, folder.file("Kick 2"), true, {}, folder.file("Kick 2.wav") },
        { "a cancelled chooser", rendered, juce::File(), false, {}, juce::File() },
        { "a render that failed", folder.file("missing.wav"), folder.file("K.wav"), false, panel::kKickRenderError,
          juce::File() },
        { "a place that cannot be written", rendered, unwritable, false, fileactions::kWriteError, juce::File() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::String said;
        // The message variable is new for each row, so it stays empty unless this call reports
        // something.
        EXPECT_EQ(panel::writeKickFile(c.rendered, c.chosen, [&](const juce::String& t) { said = t; }), c.written);
        EXPECT_EQ(said, c.message);
        if (c.expectedFile != juce::File())
        {
            EXPECT_EQ(c.expectedFile.loadFileAsString(), "RIFF bytes");
        }
    }
}

class KickPanel : public PanelFixture
{
};

TEST_F(KickPanel, ThePresetDisplaysMenuOffersTheExportAndItsChoiceAsksForAFile)
{
    const auto menu = panel::browserMenu(processor->presetManager, panel::displayMenu);
    // Stays false if the item is missing, and turns false if it is there with another text or
    // disabled, so one check covers all three.
    bool offered = false;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == panel::exportKickItem)
            offered = it.getItem().text == "Export kick as WAV..." && it.getItem().isEnabled;
    EXPECT_TRUE(offered);
    // Choosing an item only yields a result with flags; the flag asks the panel to open the
    // chooser, and another item must not set it.
    EXPECT_TRUE(panel::applyMenuResult(processor->presetManager, panel::exportKickItem).exportKick);
    EXPECT_FALSE(panel::applyMenuResult(processor->presetManager, panel::openFolderItem).exportKick);

    processor->setCurrentProgram(8);
    const auto suggested = panel::suggestedKickFile(processor->presetManager);
    EXPECT_EQ(suggested.getFileName(), panel::kickFileName(panel::presetName(processor->presetManager)));
}

/** The first component of type T in a tree, depth first, that passes the test. */
template <class T>
T* findChild(juce::Component& c, const std::function<bool(T&)>& test = [](T&) { return true; })
{
    // The root itself is tested before its children, so a search can return the component it
    // started from.
    if (auto* found = dynamic_cast<T*>(&c); found != nullptr && test(*found))
        return found;
    for (auto* child : c.getChildren())
        if (auto* found = findChild<T>(*child, test))
            return found;
    return nullptr;
}

TEST_F(KickPanel, ExportKickAsWavWritesTheCurrentKickWhereTheChooserSays)
{
    // The chooser can be driven only when it is JUCE's own component inside the panel; a window of
    // the desktop is out of reach of the search below.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own chooser is installed and used";
    processor->setCurrentProgram(23);
    // Moves the sound away from the stored preset, so an export of the preset instead of the
    // current kick would give other bytes.
    setPlain("l1_decay", 1.1f);
    panel().menuChosen(panel::exportKickItem);
    auto* dialog = findChild<juce::FileChooserDialogBox>(panel());
    ASSERT_NE(dialog, nullptr);
    auto* name = findChild<juce::TextEditor>(*dialog);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), panel::kickFileName(panel::presetName(processor->presetManager)))
        << "the preset's name is suggested";

    const cli::test::ScratchFolder folder;
    const auto chosen = folder.file("My kick.wav");
    // A full path leads the dialog to the scratch folder whatever folder it was showing.
    name->setText(chosen.getFullPathName());
    // Picks the first text button not labelled Cancel, which avoids depending on the wording of
    // the confirm button.
    auto* save = findChild<juce::TextButton>(*dialog, [](juce::TextButton& b) { return b.getButtonText() != "Cancel"; });
    ASSERT_NE(save, nullptr);
    // triggerClick only posts the click, so nothing has been written when it returns and the loop
    // must run.
    save->triggerClick();
    EXPECT_TRUE(pumpUntil([&] { return chosen.existsAsFile(); }));
    EXPECT_TRUE(fileBytes(chosen) == panel::kickWav(*panel::kickProcessor(processor->presetManager.snapshot())));
}

/** The settled pitch of the body alone, measured as talmo-render's tuner measures it. */
double settledBodyHz(TalmoAudioProcessor& live)
{
    auto values = live.presetManager.snapshot();
    for (const auto& [id, value] : cli::kBodyOnly)
        values[id] = value;
    auto fresh = panel::kickProcessor(values);
    const auto body = cli::bodyShape(*fresh, 36);
    const auto window = cli::SettledWindow::of(body, values["l1_tune"]);
    const auto render = cli::playHits(*fresh, cli::PlayRequest {});
    const auto hz = cli::PitchEstimator(cli::monoOf({ render.left, render.right }), render.rate)
                        .fundamental(window.startSeconds, window.lengthSeconds);
    return hz.value_or(0.0);
}

/** The note items of the tuner's sub-menu, by name. */
std::vector<juce::PopupMenu::Item> noteItems(panel::BodyTune& tune)
{
    juce::PopupMenu menu;
    tune.addTo(menu);
    std::vector<juce::PopupMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == panel::BodyTune::kMenuText && it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator note(*it.getItem().subMenu); note.next();)
                items.push_back(note.getItem());
    return items;
}

TEST_F(KickPanel, TuneBodyToListsTheReachableNotesAndTunesWithinThreeCentsInOneGesture)
{
    struct Case
    {
        int program;
        const char* note;
    };
    // Programs and notes vary together, so the tuner starts from different bodies and has to go to
    // different targets.
    const Case cases[] = { { 0, "A1" }, { 12, "C1" }, { 37, "F#1" }, { 61, "D#2" } };

    auto& tune = panel().bodyTuner();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.program) + " to " + c.note);
        processor->setCurrentProgram(c.program);
        const auto items = noteItems(tune);
        ASSERT_FALSE(items.empty());
        // The list is bounded by the knob's range. B0 is about 30.9 Hz and the note below it about
        // 29.1; F2 is about 87.3 Hz and the note above it about 92.5.
        EXPECT_EQ(items.front().text, "B0") << "30 Hz is the lowest l1_tune";
        EXPECT_EQ(items.back().text, "F2") << "90 Hz is the highest l1_tune";

        int gestures = 0;
        // Counts only the starts of gestures. A tuner that wrap each trial value in a gesture of
        // its own would show up as more than one.
        struct GestureCount : juce::AudioProcessorParameter::Listener
        {
            int& count;
            explicit GestureCount(int& c) : count(c) {}
            void parameterValueChanged(int, float) override {}
            void parameterGestureChanged(int, bool starting) override { count += starting ? 1 : 0; }
        } listener(gestures);
        auto* parameter = processor->apvts.getParameter("l1_tune");
        parameter->addListener(&listener);

        std::optional<panel::BodyTune::Outcome> outcome;
        tune.onDone = [&](const panel::BodyTune::Outcome& o) { outcome = o; };
        const auto item = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.text == c.note; });
        ASSERT_NE(item, items.end());
        // Runs the item's action directly, as the menu would after a click.
        item->action();
        EXPECT_TRUE(tune.running()) << "the renders run off the message thread";
        EXPECT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
        // The listener is local to this pass, so it must be detached before the fatal check below
        // can leave the function and destroy it.
        parameter->removeListener(&listener);
        ASSERT_TRUE(outcome && outcome->result) << (outcome ? outcome->failure : juce::String());

        EXPECT_EQ(gestures, 1);
        // The knob must hold the very value the outcome reports, not merely one near it.
        EXPECT_FLOAT_EQ(processor->apvts.getRawParameterValue("l1_tune")->load(), outcome->result->l1Tune);
        // The result is not taken at its word: the body is rendered again and measured. At A1, 55
        // Hz, three cents are only about 0.1 Hz.
        const auto target = cli::noteFrequency(*cli::parseNote(c.note));
        EXPECT_LE(std::fabs(cli::centsBetween(settledBodyHz(*processor), target)), 3.0);
    }
}

TEST_F(KickPanel, ANoteChosenWhileATuningRunsReplacesIt)
{
    auto& tune = panel().bodyTuner();
    std::vector<int> done;
    tune.onDone = [&](const panel::BodyTune::Outcome& o) { done.push_back(o.midi); };
    const int first = *cli::parseNote("A1"), second = *cli::parseNote("D1");
    // Both calls come without running the loop in between, so the first tuning is still under way
    // when the second replaces it.
    tune.tuneTo(first);
    tune.tuneTo(second);
    EXPECT_TRUE(pumpUntil([&] { return !tune.running(); }));
    pumpMessages(50); // a late word from the abandoned one would come now
    // Exactly one entry: the abandoned tuning must neither report nor, as the next check shows,
    // leave its pitch on the knob.
    EXPECT_EQ(done, std::vector<int> { second });
    EXPECT_LE(std::fabs(cli::centsBetween(settledBodyHz(*processor), cli::noteFrequency(second))), 3.0);
}

TEST_F(KickPanel, TuneBodyToIsDisabledAndRefusedWhileTheBodyIsSilenced)
{
    processor->apvts.getParameter("l1_mute")->setValueNotifyingHost(1.0f);
    // The notes are still listed while the body is muted, only greyed out; an empty list would
    // make the none_of check pass for nothing, hence the assertion.
    const auto items = noteItems(panel().bodyTuner());
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](const auto& i) { return i.isEnabled; }));

    const float before = processor->apvts.getRawParameterValue("l1_tune")->load();
    std::optional<panel::BodyTune::Outcome> outcome;
    panel().bodyTuner().onDone = [&](const panel::BodyTune::Outcome& o) { outcome = o; };
    // Calls the tuner past its disabled menu items, so the refusal must come from the tuner
    // itself. 33 is the MIDI number of A1.
    panel().bodyTuner().tuneTo(33);
    // No messages are pumped first: a refusal has to be reported before tuneTo returns.
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->failure.isNotEmpty());
    EXPECT_EQ(processor->apvts.getRawParameterValue("l1_tune")->load(), before);
}

TEST(PitchText, NamesTheNearestNoteAndWholeCents)
{
    // A cent is a 1200th of an octave, so a factor of 2^(12/1200) is twelve cents up. 49 cents
    // above C1 is still nearest to C1; past 50 the next semitone would be named, with a negative
    // offset.
    const std::pair<double, const char*> cases[] = {
        { 55.0, "A1 +0 c" },
        { 55.0 * std::exp2(12.0 / 1200.0), "A1 +12 c" },
        { 55.0 * std::exp2(-30.0 / 1200.0), "A1 -30 c" },
        { 32.7032 * std::exp2(49.0 / 1200.0), "C1 +49 c" },
        { 46.2493, "F#1 +0 c" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ(panel::pitchText(hz), juce::String(text)) << hz;
}

/** The note and cents of a pop-up detail line such as "A1 +12 c". */
std::pair<juce::String, int> readPitchText(const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens(text, " ", "");
    if (parts.size() != 3 || parts[2] != "c")
        return { {}, 0 };
    return { parts[0], parts[1].getIntValue() };
}

TEST_F(KickPanel, TheTunePopupShowsTheSettledBodyPitchOfThePreviewSoonAfterItChanges)
{
    // Consecutive rows land on different notes, so that a reading of the row before cannot pass.
    const float tunings[] = { 52.0f, 43.0f, 79.0f };
    auto* knob = panel().controlFor("l1_tune");
    ASSERT_NE(knob, nullptr);
    const auto c = centreOf(*knob);
    // Entered through the panel's own handler at the knob's centre, without a real pointer.
    panel().mouseEnter(mouseEvent(*knob, c, c, {})); // hovered: each tick refreshes the pop-up
    const auto& popup = panel().popup();
    for (const float tune : tunings)
    {
        SCOPED_TRACE(tune);
        setPlain("l1_tune", tune);
        // The reference is measured from the same live values the pop-up should describe, once for
        // each tuning.
        const auto rendered = cli::nearestNote(settledBodyHz(*processor));
        // The pop-up shows whole cents while the reference keeps its fraction, so they may differ
        // by up to one cent; the note must match exactly.
        const auto sameReading = [&] {
            const auto [note, cents] = readPitchText(popup.detail);
            return note == juce::String(cli::noteName(rendered.midi)) && std::abs(cents - rendered.cents) <= 1.0;
        };
        EXPECT_TRUE(pumpUntil(sameReading)) << popup.detail << " against " << cli::noteName(rendered.midi) << " "
                                            << rendered.cents;
        // The pop-up grows by one detail line while a pitch is shown.
        EXPECT_EQ(popup.getHeight(), ui::layout::popup.height + ui::ValuePopup::kDetailHeight);
    }

    // Moving on to another knob has to clear the pitch and shrink the pop-up back, or the old
    // reading would stand under the wrong value.
    panel().showValueFor(panel().controlFor("l1_decay"));
    EXPECT_TRUE(popup.detail.isEmpty()) << "only the tune knob shows a pitch";
    EXPECT_EQ(popup.getHeight(), ui::layout::popup.height);
}

} // namespace
} // namespace talmo::test
