/*
 * Drives the panel of an open editor by handing constructed mouse events straight to its
 * components, then compares the processor's parameters, preset index and meters with what knobs,
 * lamps and displays show. No real pointer or visible window is involved, since the fixture leaves
 * the editor off the desktop. Ticks are run by calling timerCallback directly, so a test decides
 * when the panel catches up; button clicks and closing dialogs work through posted messages and
 * need pumpUntil before their effect is read. Audio moves on only when a test plays a block. The
 * last test builds its own processor, because it has to start unprepared.
 */
#include "PanelTestSupport.h"

#include "ParamTable.h"
#include "ui/EqDisplay.h"
#include "ui/GlowText.h"
#include "ui/HotSpot.h"
#include "ui/ImageLed.h"
#include "ui/Knob.h"
#include "ui/MainDisplay.h"
#include "ui/PresetMatrix.h"
#include "ui/StateButton.h"
#include "ui/VuNeedle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>

using namespace talmo::test;

class Panel : public PanelFixture
{
protected:
    // A control that fails the cast stays in the list as a null pointer beside its id, so a caller
    // can assert on it and name the parameter.
    std::vector<std::pair<talmo::ui::Knob*, juce::String>> knobs()
    {
        std::vector<std::pair<talmo::ui::Knob*, juce::String>> out;
        for (const auto& [component, id] : panel().knobParameters())
            out.emplace_back(dynamic_cast<talmo::ui::Knob*>(component), id);
        return out;
    }

    // Screen y grows downwards, so a negative dy is a drag up. The three events share one press
    // position, which makes the drag distance exactly dy.
    void dragVertically(talmo::ui::Knob& knob, float dy)
    {
        const auto c = centreOf(knob);
        knob.mouseDown(mouseEvent(knob, c, c));
        knob.mouseDrag(mouseEvent(knob, c + juce::Point<float>(0, dy), c, juce::ModifierKeys::leftButtonModifier, true));
        knob.mouseUp(mouseEvent(knob, c + juce::Point<float>(0, dy), c, {}, true));
    }
};

// Walks the parameter table rather than the panel's children, so a control counts only if the
// panel finds it by a parameter's id.
TEST_F(Panel, PlacesSixtyControlsBoundToSixtyParameters)
{
    std::set<juce::String> bound;
    int drawn = 0, strips = 0, buttons = 0;
    for (const auto& row : talmo::allParams())
        if (auto* c = panel().controlFor(row.id))
        {
            // A set, so an id bound twice would count once and the size check below would show it.
            bound.insert(row.id);
            if (auto* knob = dynamic_cast<talmo::ui::Knob*>(c))
                ++(knob->strip.frames > 1 ? strips : drawn); // the strip's grid comes from its row, image or not
            else if (dynamic_cast<talmo::ui::StateButton*>(c) != nullptr)
                ++buttons;
        }
    // 48 + 2 + 10 gives the 60 ids in the set, so no bound control is of a kind other than knob or
    // button. The knobs alone, 48 + 2, make the 50 that show the pop-up.
    EXPECT_EQ(drawn, 48);
    EXPECT_EQ(strips, 2);
    EXPECT_EQ(buttons, 10);
    EXPECT_EQ(bound.size(), 60u);
    EXPECT_EQ(bound.count("l1_ptime") + bound.count("l2_ptime"), 0u) << "reached through presets and the host only";
    EXPECT_EQ(panel().knobParameters().size(), 50u) << "only knobs show the pop-up";

    // Positions are in the panel's own 1344 x 714 space. Resizing the editor changes only the
    // panel's transform, which getBounds leaves out, so these numbers hold at any window size.
    const std::pair<const char*, juce::Rectangle<int>> placed[] = {
        { "l1_tune", { 185, 343, 50, 50 } }, { "cp_makeup", { 1243, 565, 20, 20 } },
        { "master", { 920, 551, 110, 110 } }, { "fixed_note", { 50, 208, 56, 92 } },
        { "od_mode", { 68, 538, 50, 50 } },  { "lm_softclip", { 1241, 635, 34, 50 } },
    };
    for (const auto& [id, bounds] : placed)
        EXPECT_EQ(panel().controlFor(id)->getBounds(), bounds) << id;
    // Both radii are 0.42 of the control's side: 110 x 0.42 = 46.2 here and 50 x 0.42 = 21 for
    // od_mode.
    EXPECT_FLOAT_EQ(dynamic_cast<talmo::ui::Knob*>(panel().controlFor("master"))->radius, 46.2f);
    EXPECT_FLOAT_EQ(dynamic_cast<talmo::ui::Knob*>(panel().controlFor("od_mode"))->radius, 21.0f);
}

TEST_F(Panel, DraggingEachKnobMovesItsParameter)
{
    for (auto& [knob, id] : knobs())
    {
        ASSERT_NE(knob, nullptr) << id;
        const float before = normalised(id);
        // The drag goes towards the farther end of the range, so a knob resting at an end still
        // has room to move. At 1.0 an upward drag could change nothing, so anything above 0.5 is
        // dragged down.
        const float dy = before > 0.5f ? 60.0f : -60.0f; // up raises the value
        dragVertically(*knob, dy);
        const float after = normalised(id);
        if (dy < 0)
            EXPECT_GT(after, before) << id << " dragged up";
        else
            EXPECT_LT(after, before) << id << " dragged down";
    }
}

TEST_F(Panel, DoubleClickAndAltClickReturnEachKnobToItsDefault)
{
    for (auto& [knob, id] : knobs())
    {
        auto* param = processor->apvts.getParameter(id);
        // The opposite end of the normalised range, at least half the range from the default: a
        // default of 0.2 is left from 1, one of 0.8 from 0. A gesture that does nothing can't pass
        // as a reset.
        const float away = param->getDefaultValue() > 0.5f ? 0.0f : 1.0f;
        const auto c = centreOf(*knob);

        param->setValueNotifyingHost(away);
        knob->mouseDoubleClick(mouseEvent(*knob, c, c));
        EXPECT_NEAR(param->getValue(), param->getDefaultValue(), 1e-4f) << id << " double-click";

        // Moved away once more, because the double-click has just restored the default and an
        // Alt-click without effect would pass.
        param->setValueNotifyingHost(away);
        knob->mouseDown(mouseEvent(*knob, c, c, juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
        knob->mouseUp(mouseEvent(*knob, c, c, juce::ModifierKeys::altModifier));
        EXPECT_NEAR(param->getValue(), param->getDefaultValue(), 1e-4f) << id << " Alt-click";
    }
}

// Covers each button in the parameter table first, then the fixed_note lever in both positions.
TEST_F(Panel, ButtonsToggleTheirParameterAndTheLeverShowsTheInvertedFrame)
{
    int seen = 0;
    for (const auto& row : talmo::allParams())
    {
        auto* button = dynamic_cast<talmo::ui::StateButton*>(panel().controlFor(row.id));
        if (button == nullptr)
            continue;
        ++seen;
        const bool before = normalised(row.id) > 0.5f;
        // triggerClick only posts the click, so nothing has changed when it returns. The wait
        // below runs the message loop until the parameter crosses 0.5.
        button->triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return (normalised(row.id) > 0.5f) != before; })) << row.id;
        EXPECT_EQ(button->getToggleState(), !before) << row.id;
        // The frame is the toggle state, flipped for an inverted button. Switched on, a plain
        // button shows frame 1 and an inverted one frame 0.
        EXPECT_EQ(button->frameShown(), (!before != button->inverted) ? 1 : 0) << row.id;
    }
    // Keeps the loop from passing without having tested anything, should the casts stop matching.
    EXPECT_EQ(seen, 10);

    auto* lever = dynamic_cast<talmo::ui::StateButton*>(panel().controlFor("fixed_note"));
    // Both positions are set in turn, so the result doesn't depend on where the loop above left
    // the lever. The button follows its parameter through the message loop, hence the waits before
    // each frame is read.
    setPlain("fixed_note", 1);
    pumpUntil([&] { return lever->getToggleState(); });
    EXPECT_EQ(lever->frameShown(), 0) << "on: lever up, the first frame";
    setPlain("fixed_note", 0);
    pumpUntil([&] { return !lever->getToggleState(); });
    EXPECT_EQ(lever->frameShown(), 1) << "off: the second frame";
}

// The click and the sound are separate steps: the press only raises triggerRequested, and the next
// audio block turns it into a hit and clears it.
TEST_F(Panel, ClickOnTheMainScreenPlaysOneKickWithoutMidi)
{
    auto& screen = panel().mainScreen();
    playBlock(false);
    // The count runs on over the processor's life, so the test compares with this reading and not
    // with a fixed number.
    const int hits = processor->meters.hitCount.load();
    const auto c = centreOf(screen);
    screen.mouseDown(mouseEvent(screen, c, c, juce::ModifierKeys::rightButtonModifier)); // any button
    EXPECT_TRUE(processor->triggerRequested.load());
    // Two blocks follow the single click, so a request that stayed raised would have the chance to
    // count a second hit.
    playBlock(false);
    playBlock(false);
    EXPECT_EQ(processor->meters.hitCount.load(), hits + 1);
    EXPECT_FALSE(processor->triggerRequested.load());
}

// Indexes 0 to 99 are the factory presets and 100 + n is user slot n. Empty slots are passed over
// in both directions.
TEST_F(Panel, PresetSteppingHotSpotsAndTheWheelWrap)
{
    // With the user bank empty the steps wrap straight between 99 and 0.
    fillSlots({});
    auto& presets = processor->presetManager;
    auto& spot = panel().presetHotSpot();
    const auto c = centreOf(spot);
    juce::MouseWheelDetails down {};
    down.deltaY = -0.1f;
    juce::MouseWheelDetails up {};
    up.deltaY = 0.1f;

    // Setting the index directly only places the starting point; no preset values are applied by
    // it.
    presets.currentIndex = 99;
    spot.mouseWheelMove(mouseEvent(spot, c, c, {}), down);
    EXPECT_EQ(presets.currentIndex, 0) << "wheel down steps on and wraps";
    EXPECT_TRUE(panel().presetDisplay().line2.startsWith("001 - "));
    spot.mouseWheelMove(mouseEvent(spot, c, c, {}), up);
    EXPECT_EQ(presets.currentIndex, 99);
    EXPECT_TRUE(panel().presetDisplay().line2.startsWith("100 - "));

    // Slots 3 and 10 are indexes 103 and 110, so stepping on from 99 visits 103, then 110, then
    // wraps to 0.
    fillSlots({ 3, 10 });
    auto& next = panel().hotSpot(2);
    auto& previous = panel().hotSpot(1);
    const auto n = centreOf(next);
    for (const int expected : { 103, 110, 0 })
    {
        next.mouseDown(mouseEvent(next, n, n));
        next.mouseUp(mouseEvent(next, n, n));
        EXPECT_EQ(presets.currentIndex, expected);
    }
    // One step back from 0 wraps to the last filled slot, index 110. The display numbers slots
    // from one, so slot 10 reads 011.
    const auto pc = centreOf(previous);
    previous.mouseDown(mouseEvent(previous, pc, pc));
    previous.mouseUp(mouseEvent(previous, pc, pc));
    EXPECT_EQ(presets.currentIndex, 110);
    EXPECT_EQ(panel().presetDisplay().line1, "PRESET  USER BANK");
    EXPECT_EQ(panel().presetDisplay().line2, "011 - SLOT 10");
}

TEST_F(Panel, SaveDialogConfirmWritesTheBank)
{
    // With slots 0 and 1 taken, slot 2 is the first free one. The save should therefore end at
    // index 102 and show as 003.
    fillSlots({ 0, 1 });
    processor->presetManager.currentIndex = 7;
    auto& save = panel().hotSpot(5);
    const auto c = centreOf(save);
    save.mouseDown(mouseEvent(save, c, c));
    save.mouseUp(mouseEvent(save, c, c));
    auto* dialog = panel().saveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isCurrentlyModal());
    EXPECT_EQ(dialog->slotList().getSelectedItemIndex(), 2) << "the first empty slot";
    auto* name = dialog->getTextEditor("name");
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), name) << "typing goes into the name";
    EXPECT_EQ(name->getHighlightedRegion().getLength(), name->getTotalNumChars()) << "and replaces it";
    name->setText("deep one");

    // The button is found by its caption among the dialog's children, so renaming SAVE breaks the
    // search and the assertion after it.
    juce::Button* saveButton = nullptr;
    for (auto* child : dialog->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == "SAVE")
            saveButton = b;
    ASSERT_NE(saveButton, nullptr);
    // The click is posted and the dialog is deleted while the loop runs. After the wait, dialog,
    // name and saveButton point at deleted components and must not be used.
    saveButton->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return panel().saveDialog() == nullptr; })) << "dismissed and deleted";

    // Index 102 is 100 plus slot 2. The name typed in lower case is stored in upper case.
    EXPECT_EQ(processor->presetManager.currentIndex, 102);
    EXPECT_EQ(bankSlotName(2), "DEEP ONE");
    EXPECT_EQ(panel().presetDisplay().line2, "003 - DEEP ONE") << "a preview followed the save";
}

TEST_F(Panel, SaveDialogCancelStoresNothingAndClosingThePanelDismissesIt)
{
    fillSlots({});
    panel().openSaveDialog();
    ASSERT_NE(panel().saveDialog(), nullptr);
    // Result 0 stands for cancel. The dialog goes away only once the message loop has run, hence
    // the wait.
    panel().saveDialog()->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return panel().saveDialog() == nullptr; }));
    EXPECT_TRUE(processor->presetManager.userSlots[0].values.empty());

    panel().openSaveDialog();
    // A SafePointer turns null when its component is deleted. It is needed here because the panel,
    // and with it saveDialog(), is gone after the reset below, while the processor lives on and
    // can still be checked.
    juce::Component::SafePointer<juce::AlertWindow> dialog(panel().saveDialog());
    editor.reset(); // the window closes with the dialog open
    EXPECT_TRUE(pumpUntil([&] { return dialog == nullptr; }));
    EXPECT_TRUE(processor->presetManager.userSlots[0].values.empty());
}

TEST_F(Panel, PopupShowsTheHoveredKnobAndFollowsAutomationWithinOneTick)
{
    auto* knob = panel().controlFor("l1_tune");
    const auto c = centreOf(*knob);
    // The handlers are called on the panel with the knob as the event's component, the way a mouse
    // listener hears of its children's events.
    panel().mouseEnter(mouseEvent(*knob, c, c, {}));
    const auto& popup = panel().popup();
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.title, "L1 TUNE");
    // Centred above the knob: the knob spans x 185 to 235 with its centre at 210, and half the
    // pop-up's 118 is 59, which gives x = 151. Its height of 36 plus a gap of 2 above the knob's
    // top at 343 gives y = 305.
    EXPECT_EQ(popup.getBounds(), juce::Rectangle<int>(151, 305, 118, 36));
    EXPECT_EQ(popup.value, processor->apvts.getParameter("l1_tune")->getCurrentValueAsText());

    setPlain("l1_tune", 61.0f); // the host automates it
    // One direct tick is enough for the new value; no message loop runs in between.
    panel().timerCallback();
    EXPECT_EQ(popup.value, processor->apvts.getParameter("l1_tune")->getCurrentValueAsText());
    EXPECT_TRUE(popup.value.startsWith("61")) << popup.value;

    // Leaving without a drag hides it at once.
    panel().mouseExit(mouseEvent(*knob, { -5, -5 }, c, {}));
    EXPECT_FALSE(popup.isVisible());

    // A drag that ends outside the knob hides it on release, not on the exit.
    panel().mouseDrag(mouseEvent(*knob, c, c, juce::ModifierKeys::leftButtonModifier, true));
    // The drag brings the hidden pop-up back. From here the exit comes with the button still down,
    // so the pop-up has to wait for the release.
    EXPECT_TRUE(popup.isVisible());
    panel().mouseExit(mouseEvent(*knob, { 200, 200 }, c, juce::ModifierKeys::leftButtonModifier, true));
    EXPECT_TRUE(popup.isVisible());
    panel().mouseUp(mouseEvent(*knob, { 200, 200 }, c, {}, true));
    EXPECT_FALSE(popup.isVisible());

    // Buttons show no pop-up; the right edge never lets it pass x = 1224.
    auto* solo = panel().controlFor("l3_solo");
    panel().mouseEnter(mouseEvent(*solo, centreOf(*solo), centreOf(*solo), {}));
    EXPECT_FALSE(popup.isVisible());
    auto* master = panel().controlFor("cp_makeup");
    panel().mouseEnter(mouseEvent(*master, centreOf(*master), centreOf(*master), {}));
    // 118 is the pop-up's width, so a left edge of at most 1224 means a right edge of at most
    // 1342, within the panel's 1344.
    EXPECT_LE(popup.getRight(), 1224 + 118);
}

// Uses the real clock, since the spacing of renders is measured in elapsed milliseconds and not in
// ticks.
TEST_F(Panel, TimerRendersAChangeAtMostEvery50MsAndAMenuChoiceAtOnce)
{
    // Starts with the preview already rendered when the editor opened, so the first gap is checked
    // as well.
    std::vector<double> times { panel().lastPreviewTime() };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    float tune = 40;
    while (juce::Time::getMillisecondCounterHiRes() - start < 400)
    {
        // Each pass changes the parameter, so a render is due at each tick and only the 50 ms
        // limit holds it back.
        setPlain("l1_tune", tune += 0.5f);
        panel().timerCallback();
        if (panel().lastPreviewTime() != times.back())
            times.push_back(panel().lastPreviewTime());
        juce::Thread::sleep(5);
    }
    // The opening preview and three more. 400 ms leave room for about seven renders, so a slow
    // machine still passes.
    ASSERT_GE(times.size(), 4u) << "a steady change keeps rendering";
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i] - times[i - 1], 50.0) << i;
    // The loop's last change may fall inside the 50 ms gap and still be waiting; 60 ms puts the
    // next tick past it.
    juce::Thread::sleep(60);
    panel().timerCallback();
    EXPECT_FLOAT_EQ(panel().snapshot()[static_cast<size_t>(talmo::paramIndex("l1_tune"))], tune)
        << "the last change is rendered at the first tick after 50 ms";

    // Without a change nothing is rendered.
    juce::Thread::sleep(60);
    // This tick takes up whatever is outstanding, so the count read next is a settled one.
    panel().timerCallback();
    const int count = panel().previewCount();
    juce::Thread::sleep(60);
    panel().timerCallback();
    EXPECT_EQ(panel().previewCount(), count);

    // A preset chosen from a menu renders at once, even right after a preview.
    panel().menuChosen(1005);
    // No tick runs between the choice and this count, so the render has to come from menuChosen
    // itself. Id 1005 is the factory preset at index 5, shown as 006.
    EXPECT_EQ(panel().previewCount(), count + 1);
    EXPECT_TRUE(panel().presetDisplay().line2.startsWith("006 - "));
}

TEST_F(Panel, SnapshotHoldsEveryParameterInTableOrderAndAHostProgramChangeReachesTheDisplay)
{
    const auto& rows = talmo::allParams();
    ASSERT_EQ(panel().snapshot().size(), rows.size());
    // Compared exactly and in plain units, as the raw values are, not in the normalised 0 to 1
    // range. Entry i has to belong to row i, since other code looks values up by paramIndex.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(panel().snapshot()[i], processor->apvts.getRawParameterValue(rows[i].id)->load()) << rows[i].id;

    // Puts the tick below beyond the 50 ms render limit, so it is free to render. Program 12
    // counts from zero and shows as 013.
    juce::Thread::sleep(60);
    processor->setCurrentProgram(12);
    panel().timerCallback();
    EXPECT_TRUE(panel().presetDisplay().line2.startsWith("013 - ")) << panel().presetDisplay().line2;
}

TEST_F(Panel, TheSwitchLampsAndTheSummedLampEachShowTheirOwnReading)
{
    namespace layout = talmo::ui::layout;
    // Finds a lamp by place: the asset's bounds widened to whole pixels must equal a child's
    // bounds. It returns a reference and so has no null to give back; a missing lamp throws with
    // the asset's name and ends the test.
    const auto lampAt = [&](const char* asset) -> const talmo::ui::ImageLed& {
        const auto c = layout::integerCover(layout::findAsset(asset)->bounds());
        for (auto* child : panel().getChildren())
            if (auto* led = dynamic_cast<talmo::ui::ImageLed*>(child))
                if (led->getBounds() == juce::Rectangle<int>(c.x, c.y, c.w, c.h))
                    return *led;
        throw std::runtime_error(std::string("no lamp on ") + asset);
    };
    // One switch turned on, or none for a null switchedOn, and the four lamp states that must
    // follow.
    struct Case
    {
        const char* what;
        const char* switchedOn;
        bool overdrive, dirt, limiter, summed;
    };
    // clang-format off
    const Case cases[] = {
        { "nothing switched on",         nullptr,       false, false, false, true  },
        { "overdrive's clip switch",     "od_clip",     true,  false, false, true  },
        { "dirt's soft clip",            "bc_softclip", false, true,  false, true  },
        { "the limiter's soft clip",     "lm_softclip", false, false, true,  true  },
        { "a layer muted",               "l2_mute",     false, false, false, false },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // All four switches are written in each case, so nothing carries over from the case
        // before.
        for (const char* id : { "od_clip", "bc_softclip", "lm_softclip", "l2_mute" })
        {
            // The null check comes first because strcmp must not be given a null pointer.
            const bool on = c.switchedOn != nullptr && std::strcmp(id, c.switchedOn) == 0;
            processor->apvts.getParameter(id)->setValueNotifyingHost(on ? 1.0f : 0.0f);
        }
        // Called directly, so the lamps take their new levels without a timer tick.
        panel().updateMeters(false);
        EXPECT_EQ(lampAt("led_odled").level, c.overdrive ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(lampAt("led_dirtled").level, c.dirt ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(lampAt("led_limled").level, c.limiter ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(lampAt("led_summed").level, c.summed ? 1.0f : 0.0f) << c.what;
    }
}

TEST_F(Panel, MetersFollowTheAudioAndFallBackToThePreview)
{
    // Counts the lit ones among the 21 ring lamps, any level above zero being lit.
    const auto litRing = [&] {
        int n = 0;
        for (int i = 0; i < 21; ++i)
            n += panel().ringLed(i).level > 0 ? 1 : 0;
        return n;
    };
    // Readings before any audio, kept so the end of the test can show that the panel returns to
    // exactly these.
    const int resting = litRing();
    const auto restingLoad = panel().loadText().text;
    EXPECT_GT(resting, 10) << "the preview's output peak, with no audio";
    EXPECT_TRUE(restingLoad.endsWith(" dB")) << restingLoad;
    EXPECT_EQ(panel().needle(0).value, -24.0f);

    // Five blocks of 512 samples, about 53 ms at 48 kHz, with the note at the start of the first.
    // One tick then picks up the hit and the levels.
    playBlock(true);
    for (int i = 0; i < 4; ++i)
        playBlock(false);
    panel().timerCallback();
    EXPECT_GT(panel().mainScreen().flash, 0.8f);
    EXPECT_GE(panel().mainScreen().playhead, 0.0f);
    EXPECT_GT(panel().needle(0).value, -24.0f) << "the needle rises with the output RMS";
    EXPECT_GT(litRing(), 10);

    // Silence: the live peaks decay towards nothing, yet the ring shows live values for 1.5 s...
    for (int tick = 0; tick < 40; ++tick)
        panel().timerCallback(); // no block plays: the peaks read 0
    // The 40 ticks run back to back and take far less than 1.5 s, so the ring still shows the
    // decayed live values and not the preview's.
    EXPECT_LT(litRing(), resting);
    // ...and the preview's once that has passed.
    juce::Thread::sleep(1550);
    // The hold is measured in real time, so only the 1550 ms sleep ends it; more ticks would not.
    panel().timerCallback();
    EXPECT_EQ(litRing(), resting);
    EXPECT_EQ(panel().loadText().text, restingLoad);
}

TEST_F(Panel, EqScreenDragSetsItsBand)
{
    auto& eq = panel().eqScreen();
    // Kept to show that dragging one band leaves its neighbour alone.
    const float low = plainValue("eq_low");
    const juce::Point<float> atBand1 { 71.0f, 40.0f };
    eq.mouseDown(mouseEvent(eq, atBand1, atBand1));
    // The pointer goes to y = 0, the top edge of the screen, which sets the band to 12.
    eq.mouseDrag(mouseEvent(eq, { 71.0f, 0.0f }, atBand1, juce::ModifierKeys::leftButtonModifier, true));
    EXPECT_NEAR(plainValue("eq_lowmid"), 12.0f, 1e-3f);
    EXPECT_EQ(plainValue("eq_low"), low);
    EXPECT_NEAR(eq.response(320.0), 12.0f, 1.5f) << "the curve follows the parameters";
}

TEST_F(Panel, EditorScalesThePanelAtAFixedAspectRatio)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    // The limits are half and double the panel's 1344 x 714: 672 x 357 and 2688 x 1428.
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1344.0 / 714.0);
    EXPECT_EQ(constrainer->getMinimumWidth(), 672);
    EXPECT_EQ(constrainer->getMinimumHeight(), 357);
    EXPECT_EQ(constrainer->getMaximumWidth(), 2688);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1428);
    EXPECT_TRUE(editor->isResizable());

    for (const auto& [w, h, s] : { std::tuple { 672, 357, 0.5f }, std::tuple { 2688, 1428, 2.0f } })
    {
        editor->setSize(w, h);
        // The panel keeps its size whatever the window's, and only its transform scales. A point
        // at x = 100 lands at 50 in the small window and at 200 in the large one.
        EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 1344, 714));
        const auto at = juce::Point<float>(100, 100).transformedBy(panel().getTransform());
        EXPECT_FLOAT_EQ(at.x, 100 * s);
    }

    // The 1280 wide area gives a 1240 wide panel. The 600 wide one can't hold even the half-size
    // 672, so the scale stops at 0.5. Without a screen area the panel opens at full size.
    const juce::Rectangle<int> laptop { 0, 0, 1280, 800 }, tiny { 0, 0, 600, 400 };
    EXPECT_DOUBLE_EQ(TalmoAudioProcessorEditor::initialScale(&laptop), 1240.0 / 1344.0); // about 1240 x 658
    EXPECT_EQ(TalmoAudioProcessorEditor::initialScale(&tiny), 0.5);
    EXPECT_EQ(TalmoAudioProcessorEditor::initialScale(nullptr), 1.0);
}

TEST(PanelWithoutAudio, OpensTicksAndClosesWithNoAudioDeviceAndFlashesNoEarlierHit)
{
    auto processor = std::make_unique<TalmoAudioProcessor>(); // never prepared: no device
    {
        // The editor lives in its own scope, so it is gone before the second one is made while the
        // processor stays.
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
        auto& panel = static_cast<TalmoAudioProcessorEditor&>(*editor).getPanel();
        panel.timerCallback();
        EXPECT_FALSE(panel.mainScreen().getWaveform().empty()) << "the preview needs no device";
        EXPECT_EQ(panel.mainScreen().flash, 0.0f);
    }

    // Notes played while the editor was closed: the next editor starts without a flash.
    processor->prepareToPlay(48000, 512);
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
    processor->processBlock(audio, midi);
    // Without a counted hit, a missing flash would prove nothing.
    ASSERT_GT(processor->meters.hitCount.load(), 0);
    // Declared after the processor, so it is destroyed first and never outlives what it refers to.
    TalmoAudioProcessorEditor editor(*processor);
    editor.getPanel().timerCallback();
    EXPECT_EQ(editor.getPanel().mainScreen().flash, 0.0f);
    // -1 means that no kick is running; a running one reads 0 or above.
    EXPECT_EQ(editor.getPanel().mainScreen().playhead, -1.0f);
}
