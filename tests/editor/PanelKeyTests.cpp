// The panel's keys pressed as a user presses them (XTest), with the panel just opened or after a click: each
// asks for what the mouse would do, and none of them reaches the panel while the save dialog has the keys.
#include "DesktopPanel.h"

#include "ui/Knob.h"
#include "ui/panel/SaveDialog.h"

#include <gtest/gtest.h>

using namespace talmo::test;

namespace
{
constexpr int kProbeAttempts = 5;
constexpr int kProbeWaitMs = 200;
constexpr int kPatienceMs = 3000; // a loaded machine delivers a key late now and then

/** Runs the message loop until the condition holds or the patience is out; true when it held. */
template <class Condition>
bool heldWithin(Condition condition)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(kPatienceMs);
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        pumpMessages(5);
    return condition();
}

/** A key press and what it must do. Xvfb on a loaded machine now and then loses a key before any window sees
    it (the framework's own dialogs lose typed letters the same way), so a press that did nothing at all is
    made once more; a key that does the wrong thing fails either way. */
template <class Press, class Condition>
bool pressedAndDone(Press press, Condition done)
{
    press();
    if (heldWithin(done))
        return true;
    press();
    return heldWithin(done);
}
} // namespace

class PanelKeys : public DesktopPanelFixture
{
public: // for the rows of the tables
    using DesktopPanelFixture::panel;
    using DesktopPanelFixture::processor;
    using DesktopPanelFixture::screen;

    void TearDown() override
    {
        // The pointer leaves the panel: one resting on a knob shows its value over the next test's window.
        screen.moveTo({ 0, 0 });
        pumpMessages(50);
        DesktopPanelFixture::TearDown();
    }

    /** A drag of a knob with the real pointer, as a hand turns it. */
    void turnKnob(const char* id)
    {
        auto* knob = panel().controlFor(id);
        ASSERT_NE(knob, nullptr);
        const auto c = screenCentre(*knob);
        screen.moveTo(c);
        pumpMessages(100);
        screen.button(true);
        for (int dy = 10; dy <= 40; dy += 10)
        {
            pumpMessages(30);
            screen.moveTo(c - juce::Point<int>(0, dy));
        }
        pumpMessages(60);
        screen.button(false);
        pumpMessages(100);
    }

    std::vector<float> live() { return processor->history.live.capture(); }

    /** The editor has the keyboard focus and a key pressed now reaches it: a key the panel leaves alone is
        seen arriving first, as the server may take a moment to route a new window's keys. */
    bool holdsTheKeys()
    {
        struct Probe : juce::KeyListener
        {
            bool seen = false;
            bool keyPressed(const juce::KeyPress& key, juce::Component*) override
            {
                seen = seen || key.getKeyCode() == juce::KeyPress::F12Key;
                return false;
            }
        } probe;
        // The first key a new window gets can go astray on the server, so the probe asks again.
        window->addKeyListener(&probe);
        for (int attempt = 0; attempt < kProbeAttempts && !probe.seen; ++attempt)
        {
            screen.key("F12");
            pumpMessages(kProbeWaitMs);
        }
        window->removeKeyListener(&probe);
        return probe.seen;
    }

    void closeDialog()
    {
        juce::Component::SafePointer<juce::Component> open(panel().openPanelDialog());
        if (auto* dialog = panel().openPanelDialog())
            dialog->exitModalState(0);
        pumpUntil([&] { return open == nullptr; });
    }
};

TEST_F(PanelKeys, EachKeyDoesWhatItsControlDoesFromTheStartAndAfterAClick)
{
    enum class Before
    {
        opened,     // no click yet
        knobClick,  // a click on a knob, which takes no focus itself
        bareClick,  // a click on the bare panel
    };
    const struct
    {
        const char* what;
        Before before;
        std::function<void(PanelKeys&)> press;
        std::function<bool(PanelKeys&)> done;
    } cases[] = {
        { "Space auditions", Before::opened, [](PanelKeys& t) { t.screen.key("space"); },
          [](PanelKeys& t) { return t.processor->triggerRequested.load(); } },
        { "Right steps on", Before::knobClick, [](PanelKeys& t) { t.screen.key("Right"); },
          [](PanelKeys& t) { return t.processor->presetManager.currentIndex == 6; } },
        { "Left steps back", Before::bareClick, [](PanelKeys& t) { t.screen.key("Left"); },
          [](PanelKeys& t) { return t.processor->presetManager.currentIndex == 4; } },
        { "Ctrl+B swaps A and B", Before::opened, [](PanelKeys& t) { t.screen.keyWith({ "Control_L" }, "b"); },
          [](PanelKeys& t) { return t.processor->history.ab().bActive; } },
        { "Ctrl+S opens the save dialog", Before::knobClick, [](PanelKeys& t) { t.screen.keyWith({ "Control_L" }, "s"); },
          [](PanelKeys& t) { return t.panel().saveDialog() != nullptr; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        processor->presetManager.selectProgram(5);
        processor->triggerRequested = false;
        if (c.before == Before::knobClick)
            restAndClick(screenCentre(*panel().controlFor("l1_tune")));
        if (c.before == Before::bareClick)
            restAndClick(editor->getScreenPosition() + juce::Point<int>(8, 8));
        ASSERT_TRUE(holdsTheKeys());
        EXPECT_TRUE(pressedAndDone([&] { c.press(*this); }, [&] { return c.done(*this); }));
        closeDialog();
        if (processor->history.ab().bActive)
            processor->history.swapAb();
    }
}

TEST_F(PanelKeys, UndoAndRedoKeysStepThroughTheHistory)
{
    const auto start = live();
    turnKnob("l1_decay");
    const auto turned = live();
    ASSERT_NE(turned, start);
    ASSERT_TRUE(holdsTheKeys());

    const struct
    {
        const char* what;
        std::initializer_list<const char*> held;
        const char* key;
        const std::vector<float>* expected;
    } cases[] = {
        { "Ctrl+Z undoes", { "Control_L" }, "z", &start },
        { "Ctrl+Shift+Z redoes", { "Control_L", "Shift_L" }, "z", &turned },
        { "Ctrl+Z again", { "Control_L" }, "z", &start },
        { "Ctrl+Y redoes", { "Control_L" }, "y", &turned },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(pressedAndDone([&] { screen.keyWith(c.held, c.key); }, [&] { return live() == *c.expected; }));
    }
}

TEST_F(PanelKeys, TheSaveDialogsNameFieldKeepsItsKeys)
{
    processor->presetManager.selectProgram(5);
    turnKnob("l2_decay");
    const auto turned = live();
    ASSERT_TRUE(holdsTheKeys());
    ASSERT_TRUE(pressedAndDone([&] { screen.keyWith({ "Control_L" }, "s"); }, [&] { return panel().saveDialog() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] {
        auto* dialog = panel().saveDialog();
        return dialog != nullptr && dialog->getPeer() != nullptr && dialog->getPeer()->isFocused();
    })) << "the dialog's window has the keys";
    pumpMessages(300);
    auto* dialog = panel().saveDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->nameField().setText({});

    typeText("A B");
    screen.key("Left");
    screen.key("Right");
    screen.keyWith({ "Control_L" }, "b");
    pumpMessages(200);
    EXPECT_EQ(dialog->nameField().getText(), "A B") << "Space typed a space";
    screen.keyWith({ "Control_L" }, "z"); // the field's own undo of its typing
    pumpMessages(200);
    EXPECT_FALSE(processor->triggerRequested.load()) << "no audition";
    EXPECT_EQ(processor->presetManager.currentIndex, 5) << "no preset step";
    EXPECT_FALSE(processor->history.ab().bActive) << "no swap";
    EXPECT_EQ(live(), turned) << "no undo";
    closeDialog();
}

TEST_F(PanelKeys, ATextFieldInThePanelKeepsItsKeysUntilAControlIsClicked)
{
    juce::TextEditor field; // as a search field over the panel
    field.setBounds(600, 100, 200, 24);
    panel().addAndMakeVisible(field);
    processor->presetManager.selectProgram(5);
    ASSERT_TRUE(holdsTheKeys());

    restAndClick(screenCentre(field));
    ASSERT_TRUE(pumpUntil([&] { return field.hasKeyboardFocus(false); }));
    pumpMessages(100);
    typeText("a b");
    screen.key("Left");
    screen.keyWith({ "Control_L" }, "b");
    screen.keyWith({ "Control_L" }, "s");
    pumpMessages(300);
    EXPECT_EQ(field.getText(), "a b");
    EXPECT_FALSE(processor->triggerRequested.load()) << "no audition";
    EXPECT_EQ(processor->presetManager.currentIndex, 5) << "no preset step";
    EXPECT_FALSE(processor->history.ab().bActive) << "no swap";
    EXPECT_EQ(panel().saveDialog(), nullptr) << "no save dialog";

    restAndClick(screenCentre(*panel().controlFor("l2_pan")));
    ASSERT_TRUE(pumpUntil([&] { return !field.hasKeyboardFocus(false); })) << "the click took the keys back";
    EXPECT_TRUE(pressedAndDone([&] { screen.key("space"); }, [&] { return processor->triggerRequested.load(); }));
    panel().removeChildComponent(&field);
}
