// Undo, the A/B switch, the edited mark and the kept editor size on the real panel, driven with the mouse
// events a user's hand makes: each gesture and each preset load is one step, wherever in the panel it starts.
#include "PanelTestSupport.h"

#include "ParamTable.h"
#include "ui/AbControl.h"
#include "ui/EqDisplay.h"
#include "ui/HotSpot.h"
#include "ui/Knob.h"
#include "ui/PanelLayout.h"
#include "ui/PresetMatrix.h"
#include "ui/StateButton.h"
#include "ui/panel/EditMenu.h"
#include "ui/panel/PresetBrowser.h"

#include <gtest/gtest.h>

using namespace talmo::test;
using talmo::panel::TalmoPanel;
namespace layout = talmo::ui::layout;

namespace
{
// Indices for panel().hotSpot(); they have to follow the order of the layout's hot-spot table.
constexpr int kPreviousSpot = 1;
constexpr int kNextSpot = 2;

juce::File artefacts()
{
    return juce::File(TALMO_ARTEFACT_DIR);
}

// Averages the brightness, from 0 to 1, over the area. The right and bottom edges are exclusive,
// and an empty area gives 0 because the divisor is at least 1.
double meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt(x, y).getBrightness();
    return sum / std::max(1, area.getWidth() * area.getHeight());
}

// Searches submenus too and returns the first match, or null. The pointer refers to an item inside
// the menu, so the caller must keep the menu alive while using it.
const juce::PopupMenu::Item* itemOf(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}
} // namespace

// Most tests follow one pattern: capture the live values, act through real mouse handlers or menu
// ids, then walk the history back and forth and compare whole captures. The history belongs to the
// processor, not the editor, so it can be checked across editors that are closed and opened again.
// The helpers below only produce input; they wait for nothing, so gestures that finish through the
// message loop must pump it themselves.
class Undo : public PanelFixture
{
public: // for the rows of the tables
    using PanelFixture::panel;
    using PanelFixture::plainValue;
    using PanelFixture::processor;
    using PanelFixture::setPlain;

    talmo::EditHistory& history() { return processor->history; }
    // Captures the values of the live sound as plain floats. Two captures are compared with ==, so
    // a restore has to be exact to the bit pattern's value, with no rounding allowed.
    std::vector<float> live() { return history().live.capture(); }
    // Reads the text the display last received, so the preview must be refreshed before this says
    // anything about a recent change.
    bool marked() { return panel().presetDisplay().line2.endsWith(talmo::panel::kEditedMark); }

    template <class T>
    T& control(const char* id)
    {
        // T has to be the class the panel built for this id; a wrong id or class is reported with
        // the id.
        auto* c = dynamic_cast<T*>(panel().controlFor(id));
        EXPECT_NE(c, nullptr) << id;
        return *c;
    }

    /** Press, a few moves, release: one drag as the hand makes it. */
    void drag(juce::Component& c, juce::Point<float> from, juce::Point<float> by)
    {
        c.mouseDown(mouseEvent(c, from, from));
        // Four moves at a quarter of the way each: for a drag by (0, -60) they lie at -15, -30,
        // -45 and -60. The release then repeats the last point, so it adds no movement of its own.
        for (int step = 1; step <= 4; ++step)
            c.mouseDrag(mouseEvent(c, from + by * (static_cast<float>(step) / 4.0f), from,
                                   juce::ModifierKeys::leftButtonModifier, true));
        c.mouseUp(mouseEvent(c, from + by, from, {}, true));
    }

    void dragKnob(const char* id, juce::Point<float> by)
    {
        auto& knob = control<talmo::ui::Knob>(id);
        drag(knob, centreOf(knob), by);
    }

    void click(juce::Component& c)
    {
        const auto at = centreOf(c);
        c.mouseDown(mouseEvent(c, at, at));
        c.mouseUp(mouseEvent(c, at, at, {}));
    }

    // Asks the panel which component is hit at the centre of these bounds, as a real pointer
    // would, so anything lying on top and taking the mouse would be returned instead.
    juce::Component* componentAt(layout::Bounds b)
    {
        const auto cover = layout::integerCover(b);
        return panel().getComponentAt(juce::Rectangle<int>(cover.x, cover.y, cover.w, cover.h).getCentre());
    }
};

TEST_F(Undo, EveryGestureOfThePanelIsOneStepThatUndoAndRedoRestoreExactly)
{
    const struct
    {
        const char* what;
        std::function<void(Undo&)> gesture;
    } cases[] = {
        { "a knob dragged",
          [](Undo& t) { t.dragKnob("l1_decay", { 0, -60 }); } },
        { "a film-strip knob dragged",
          [](Undo& t) { t.dragKnob("master", { 0, 45 }); } },
        { "a knob set back to its default with Alt-click",
          [](Undo& t) {
              auto& knob = t.control<talmo::ui::Knob>("l2_tune");
              const auto c = centreOf(knob);
              knob.mouseDown(mouseEvent(knob, c, c, juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
              knob.mouseUp(mouseEvent(knob, c, c, juce::ModifierKeys::altModifier));
          } },
        { "a switch clicked",
          [](Undo& t) {
              // triggerClick only posts the click, so the row pumps messages until the toggle
              // state has changed. Returning earlier would let the caller capture the sound before
              // the switch has moved it.
              auto& button = t.control<talmo::ui::StateButton>("l1_mute");
              const bool before = button.getToggleState();
              button.triggerClick();
              pumpUntil([&] { return button.getToggleState() != before; });
          } },
        { "a mode caption clicked",
          [](Undo& t) {
              // Picks the caption two places on, wrapping at four, so it is never the current
              // mode: from 3, (3 + 2) % 4 gives 1. Clicking the current mode would leave the sound
              // as it was and fail the check on the change.
              const int now = juce::roundToInt(t.plainValue(layout::kModeParam));
              auto* caption = dynamic_cast<talmo::ui::HotSpot*>(t.componentAt(layout::modeCaptions[(now + 2) % 4]));
              ASSERT_NE(caption, nullptr);
              t.click(*caption);
          } },
        { "an EQ band dragged on its screen",
          [](Undo& t) { t.drag(t.panel().eqScreen(), { 71.0f, 40.0f }, { 0.0f, -30.0f }); } },
        { "a value set from a menu of the panel, in a gesture",
          [](Undo& t) {
              // Sets the parameter directly between begin and end. The pair marks the limits of
              // the step, so both calls have to surround the change.
              auto* param = t.processor->apvts.getParameter("st_wet");
              param->beginChangeGesture();
              param->setValueNotifyingHost(0.61f);
              param->endChangeGesture();
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this the Alt-click row could find l2_tune already at its default and change
        // nothing.
        setPlain("l2_tune", 300.0f); // away from its default, by the host: no step
        // The previous row ends with its step redone, so the history still holds it. Clearing
        // makes canUndo() after one undo a true test for a single step, and it has to come before
        // the state is captured.
        history().clear();
        const auto before = live();

        c.gesture(*this);
        const auto after = live();
        ASSERT_NE(after, before) << "the gesture changed the sound";
        ASSERT_TRUE(history().canUndo());

        ASSERT_TRUE(history().undo());
        EXPECT_EQ(live(), before);
        EXPECT_FALSE(history().canUndo()) << "the whole gesture was one step";
        ASSERT_TRUE(history().redo());
        EXPECT_EQ(live(), after);
    }
}

TEST_F(Undo, EveryPresetLoadOfThePanelIsOneStepWithItsProgram)
{
    // The user bank row needs a filled slot: slot 3 is the program with index 103.
    fillSlots({ 3 });
    const struct
    {
        const char* what;
        std::function<void(Undo&)> load;
        int program;
    } cases[] = {
        { "a factory menu item", [](Undo& t) { t.panel().menuChosen(talmo::panel::factoryItemBase + 42); }, 42 },
        { "a user bank item", [](Undo& t) { t.panel().menuChosen(talmo::panel::userItemBase + 3); }, 103 },
        { "the next arrow", [](Undo& t) { t.click(t.panel().hotSpot(kNextSpot)); }, 8 },
        { "the previous arrow", [](Undo& t) { t.click(t.panel().hotSpot(kPreviousSpot)); }, 6 },
        { "the wheel on the preset display",
          [](Undo& t) {
              auto& spot = t.panel().presetHotSpot();
              const auto at = centreOf(spot);
              juce::MouseWheelDetails wheel {};
              wheel.deltaY = -1.0f;
              spot.mouseWheelMove(mouseEvent(spot, at, at, {}), wheel);
          },
          8 },
        { "the host's program change", [](Undo& t) { t.processor->setCurrentProgram(77); }, 77 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row starts from program 7, which is why the next arrow expects 8 and the previous
        // arrow 6. A wheel movement of -1 goes forward, to 8 as well.
        processor->presetManager.selectProgram(7);
        // The starting sound is edited, so undo cannot pass by merely selecting program 7 again;
        // it has to bring back this value too.
        setPlain("l3_decay", 0.1f);
        // The display's text is refreshed by hand here, so that linesBefore describes the edited
        // sound and not the one shown before it.
        panel().computePreview();
        history().clear();
        const auto before = live();
        const auto linesBefore = panel().presetDisplay().line2;

        c.load(*this);
        panel().computePreview();
        EXPECT_EQ(processor->presetManager.currentIndex, c.program);
        const auto after = live();
        ASSERT_NE(after, before);

        ASSERT_TRUE(history().undo());
        EXPECT_FALSE(history().canUndo()) << "one step";
        EXPECT_EQ(live(), before);
        // A preset load changes both the values and the program index, and one undo has to restore
        // the two together.
        EXPECT_EQ(processor->presetManager.currentIndex, 7);
        panel().computePreview();
        EXPECT_EQ(panel().presetDisplay().line2, linesBefore) << "the program and its edited mark";
        ASSERT_TRUE(history().redo());
        EXPECT_EQ(live(), after);
        EXPECT_EQ(processor->presetManager.currentIndex, c.program);
    }
}

TEST_F(Undo, TheHistoryOutlivesTheEditorAndADragCutShortByClosingIt)
{
    const auto start = live();
    auto& knob = control<talmo::ui::Knob>("l1_decay");
    drag(knob, centreOf(knob), { 0, -50 });
    const auto edited = live();

    // The old editor must be destroyed first, because createEditorIfNeeded returns the active
    // editor while there is one. The knob reference from above dies with it and must not be used
    // again.
    editor.reset();
    editor.reset(static_cast<TalmoAudioProcessorEditor*>(processor->createEditorIfNeeded()));
    // The menu is built from the preset manager alone, so its undo entry shows what the processor
    // kept, not what the new panel has seen.
    const auto menu = talmo::panel::browserMenu(processor->presetManager, talmo::panel::displayMenu);
    const auto* undoEntry = itemOf(menu, talmo::panel::undoItem);
    ASSERT_NE(undoEntry, nullptr);
    EXPECT_TRUE(undoEntry->isEnabled);
    panel().menuChosen(talmo::panel::undoItem);
    EXPECT_EQ(live(), start);
    EXPECT_FALSE(marked()) << "the program's own sound again";

    // A drag still held when the editor closes ends there; later gestures are steps of their own.
    auto& held = control<talmo::ui::Knob>("l2_decay");
    const auto c = centreOf(held);
    // No mouseUp follows: the editor is destroyed with the button still down, and the gesture has
    // to be closed on the way out.
    held.mouseDown(mouseEvent(held, c, c));
    held.mouseDrag(mouseEvent(held, c + juce::Point<float>(0, -40), c, juce::ModifierKeys::leftButtonModifier, true));
    const auto cut = live();
    editor.reset();
    editor.reset(static_cast<TalmoAudioProcessorEditor*>(processor->createEditorIfNeeded()));
    auto& other = control<talmo::ui::Knob>("l3_drive");
    drag(other, centreOf(other), { 0, -40 });
    // The first undo may take back only the l3_drive drag and must stop at the cut-off value of
    // l2_decay. The second takes back the cut-off drag. Had the first gesture stayed open, the two
    // drags would have merged into one step and the first undo would go straight to the start.
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(live(), cut);
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(live(), start);
}

TEST_F(Undo, TheMenuOffersUndoRedoAndTheAbEntriesGreyedWhenThereIsNothingToDo)
{
    using namespace talmo::panel;
    // Builds the menu anew for each question, since an item's enabled state is fixed when the menu
    // is built.
    const auto enabled = [this](int id) {
        const auto menu = browserMenu(processor->presetManager, displayMenu);
        const auto* item = itemOf(menu, id);
        EXPECT_NE(item, nullptr) << id;
        return item != nullptr && item->isEnabled;
    };
    EXPECT_FALSE(enabled(undoItem));
    EXPECT_FALSE(enabled(redoItem));
    EXPECT_TRUE(enabled(swapAbItem));
    EXPECT_TRUE(enabled(copyAToBItem));
    EXPECT_FALSE(enabled(copyBToAItem)) << "no B yet";

    auto& knob = control<talmo::ui::Knob>("l1_tune");
    drag(knob, centreOf(knob), { 0, -30 });
    EXPECT_TRUE(enabled(undoItem));
    panel().menuChosen(undoItem);
    EXPECT_FALSE(enabled(undoItem));
    EXPECT_TRUE(enabled(redoItem));

    // The first swap is what creates a B, so from here on copying B to A is offered.
    panel().menuChosen(swapAbItem);
    EXPECT_TRUE(panel().abSwitch().bActive());
    EXPECT_TRUE(enabled(copyBToAItem));
    EXPECT_TRUE(enabled(undoItem)) << "the swap is a step";
}

TEST_F(Undo, TheDisplayMarksASoundThatDiffersFromItsProgram)
{
    auto& presets = processor->presetManager;
    const auto tick = [this] {
        // The sleep outlasts the preview interval, and the timer callback is then called by hand,
        // so the result does not depend on when the message loop would have fired it.
        juce::Thread::sleep(static_cast<int>(TalmoPanel::kPreviewIntervalMs) + 10);
        panel().timerCallback();
    };
    // The rows build on one another and must keep their order: nothing is reset between them, and
    // the undo in the third row takes back the knob turn of the second.
    const struct
    {
        const char* what;
        std::function<void(Undo&)> action;
        bool mark;
    } cases[] = {
        { "a preset loaded", [](Undo& t) { t.panel().stepPreset(+1); }, false },
        { "a knob turned", [](Undo& t) { t.dragKnob("l2_decay", { 0, -20 }); }, true },
        { "the turn undone", [](Undo& t) { t.history().undo(); }, false },
        { "a value the host automates", [](Undo& t) { t.setPlain("od_drive", t.plainValue("od_drive") * 0.5f + 0.1f); }, true },
        { "the host's value set back to the program's",
          [&presets](Undo& t) {
              const auto& values = presets.program(presets.currentIndex).values;
              const auto it = values.find("od_drive");
              // A program need not hold a value for this parameter. When it is missing, the
              // parameter table's default stands in for it.
              const float stored = it != values.end() ? it->second : talmo::allParams()[static_cast<size_t>(talmo::paramIndex("od_drive"))].defaultValue;
              auto* param = t.processor->apvts.getParameter("od_drive");
              param->setValueNotifyingHost(param->convertTo0to1(stored));
          },
          false },
        { "a float step away", [](Undo& t) {
              auto* param = t.processor->apvts.getParameter("cp_thresh");
              // Moves the normalised value by the smallest step a float can make, so the mark must
              // come from an exact comparison without tolerance. The value has to be above 0
              // beforehand, because at 0 it would stay where it is.
              param->setValueNotifyingHost(std::nextafter(param->getValue(), 0.0f));
          }, true },
        { "the sound saved as a user preset",
          [&presets](Undo& t) {
              presets.storeUser(2, "KEPT");
              t.panel().computePreview(); // as the save dialog does once stored
          },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.action(*this);
        tick();
        EXPECT_EQ(marked(), c.mark) << panel().presetDisplay().line2;
    }
}

TEST_F(Undo, TheAbSwitchSwapsTheSoundsAndLightsTheOneThatPlays)
{
    auto& ab = panel().abSwitch();
    const auto keys = ab.getBounds();
    // Half the switch, inset by 4 on each side, and the same size mirrored at the right end. For a
    // switch 40 wide at x = 0, the A area runs from 4 to 16 and the B area from 24 to 36, which
    // keeps the outer edges and the middle out of the averages.
    const auto aKey = keys.withWidth(keys.getWidth() / 2).reduced(4);
    const auto bKey = aKey.withX(keys.getRight() - aKey.getWidth() - 4);
    // The key areas come from the switch's own bounds and are used directly on this picture, so
    // panel and editor have to share one origin and scale.
    const auto picture = [this] { return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f); };

    const auto atA = picture();
    // The margin of 0.02 on a scale from 0 to 1 keeps small drawing differences between the two
    // keys from passing as a lit one.
    EXPECT_GT(meanBrightness(atA, aKey), meanBrightness(atA, bKey) + 0.02) << "A lit";
    const auto a = history().liveSound();

    click(ab);
    EXPECT_TRUE(history().ab().bActive);
    panel().stepPreset(+3); // B becomes another sound
    auto& knob = control<talmo::ui::Knob>("l1_tune");
    drag(knob, centreOf(knob), { 0, -25 });
    // The edited mark and the display text are checked and pictured next, so the preview is
    // brought up to date first.
    panel().computePreview();
    const auto atB = picture();
    EXPECT_GT(meanBrightness(atB, bKey), meanBrightness(atB, aKey) + 0.02) << "B lit";
    EXPECT_TRUE(marked());
    const auto b = history().liveSound();
    const auto crop = atB.getClippedImage({ 55, 95, 380, 150 });
    juce::PNGImageFormat png;
    artefacts().createDirectory();
    auto file = artefacts().getChildFile("ab-switch-edited.png");
    // A FileOutputStream continues at the end of an existing file, so an older picture has to go
    // first or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(out.openedOk() && png.writeImageToStream(crop, out));

    click(ab);
    EXPECT_EQ(history().liveSound(), a);
    EXPECT_FALSE(marked()) << "A is the program's own sound";
    // The swap back has to return B with its later preset and its knob edit, not the copy it
    // started from.
    click(ab);
    EXPECT_EQ(history().liveSound(), b);
}

TEST_F(Undo, TheEditorReopensAtTheScaleItWasClosedAtAlsoFromASavedState)
{
    // Each scale differs from the one before, so an editor that reopened at an earlier size could
    // not pass by chance.
    for (const float scale : { 1.5f, 0.5f, 2.0f, 1.0f }) // 0.5: the size the size limits give first
    {
        SCOPED_TRACE(scale);
        const int w = juce::roundToInt(TalmoPanel::kWidth * scale), h = juce::roundToInt(TalmoPanel::kHeight * scale);
        editor->setSize(w, h);
        // Nothing but closing happens between the resize and the new editor, so the size has to
        // survive in the processor.
        editor.reset();
        editor.reset(static_cast<TalmoAudioProcessorEditor*>(processor->createEditorIfNeeded()));
        EXPECT_EQ(editor->getBounds().getBottomRight(), juce::Point<int>(w, h));
        ASSERT_NE(editor->resizeGrip(), nullptr);
        EXPECT_EQ(editor->resizeGrip()->getBounds().getBottomRight(), juce::Point<int>(w, h)) << "laid out at that size";
    }

    const int small = juce::roundToInt(TalmoPanel::kWidth * 0.75f);
    editor->setSize(small, juce::roundToInt(TalmoPanel::kHeight * 0.75f));
    juce::MemoryBlock state;
    // The state is taken while the editor is still open, so the size must already be known to the
    // processor before the editor closes.
    processor->getStateInformation(state);
    editor.reset();

    // Declared before its editor so that it is destroyed after it; the same order holds for the
    // fresh processor below.
    TalmoAudioProcessor restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    std::unique_ptr<juce::AudioProcessorEditor> reopened(restored.createEditorIfNeeded());
    EXPECT_EQ(reopened->getWidth(), small);

    TalmoAudioProcessor fresh; // nothing saved: the size for the display
    std::unique_ptr<juce::AudioProcessorEditor> first(fresh.createEditorIfNeeded());
    // There may be no display, and initialScale is then given a null pointer.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const juce::Rectangle<int> area = display != nullptr ? display->userArea : juce::Rectangle<int>();
    // The expected width is cut off to a whole number here, whereas the scales above are rounded;
    // the two can differ by one pixel.
    EXPECT_EQ(first->getWidth(),
              static_cast<int>(TalmoPanel::kWidth * TalmoAudioProcessorEditor::initialScale(display != nullptr ? &area : nullptr)));
}
