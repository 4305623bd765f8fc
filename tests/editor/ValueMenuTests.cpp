// The right-click menu of the panel's controls, on the real editor: typed values, the resets, MIDI learn
// and the items another part adds.
#include "PanelTestSupport.h"

#include "ParamTable.h"
#include "ui/panel/ValueMenu.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <vector>

using namespace talmo::test;
using namespace talmo::panel;

namespace
{
/** Counts what reaches the host from one parameter: gestures and value changes. */
struct HostRecord : juce::AudioProcessorParameter::Listener
{
    // The record listens from construction to destruction, so where a test creates it decides what
    // is counted. The parameter has to outlive it.
    explicit HostRecord(juce::AudioProcessorParameter& p) : param(p) { param.addListener(this); }
    ~HostRecord() override { param.removeListener(this); }
    void parameterValueChanged(int, float) override { ++changes; }
    // One callback reports both ends of a gesture, and the flag picks which counter goes up. One
    // complete gesture leaves begins and ends at 1 each.
    void parameterGestureChanged(int, bool starting) override { (starting ? begins : ends) += 1; }

    juce::AudioProcessorParameter& param;
    int changes = 0, begins = 0, ends = 0;
};

// Lists the texts in menu order, with submenu entries included and separators left out, so a whole
// menu can be compared with one list.
std::vector<juce::String> itemTexts(const juce::PopupMenu& menu)
{
    std::vector<juce::String> texts;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (!it.getItem().isSeparator)
            texts.push_back(it.getItem().text);
    return texts;
}

// The result points into the menu. On a temporary menu it may only be compared with null within
// the same expression; to read the item, the caller has to keep the menu in a variable.
const juce::PopupMenu::Item* itemNamed(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

juce::MidiMessage controller(int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent(channel, number, value);
}
} // namespace

// The tests reach the menu at two levels: real right-clicks show that it opens, while menuFor and
// choose inspect the entries and run them without a window. MIDI learn goes through the
// processor's audio callback, and its effect on a parameter arrives later, so those checks pump
// messages before they read a value.
class ValueMenu : public PanelFixture
{
protected:
    ValueMenus& menus() { return panel().valueMenus(); }
    // MIDI learn addresses a parameter by its index in the parameter table, not by its id.
    int row(const char* id) const { return talmo::paramIndex(id); }

    void choose(const char* id, int item) { menus().choose(id, item, *panel().controlFor(id)); }

    // Plays the messages in one stereo block of 512 samples, all at sample 0, and returns when the
    // block is done. The callback runs on the test's own thread, so what was learnt can be read
    // straight away.
    void playControllers(const std::vector<juce::MidiMessage>& messages)
    {
        juce::AudioBuffer<float> audio(2, 512);
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent(m, 0);
        processor->processBlock(audio, midi);
    }
};

TEST_F(ValueMenu, ARightClickOpensTheMenuAndNeitherTurnsNorPressesTheControl)
{
    // A right-click that reached the framework's slider would start a drag gesture; one that reached the
    // button would toggle it.
    for (const char* id : { "l1_tune", "od_mode", "master", "l1_mute", "fixed_note" })
    {
        auto* control = panel().controlFor(id);
        ASSERT_NE(control, nullptr) << id;
        // Created afresh for each control before the press, so its counts cover exactly this
        // right-click.
        HostRecord record(*processor->apvts.getParameter(id));
        const float before = normalised(id);
        const auto at = centreOf(*control);
        control->mouseDown(mouseEvent(*control, at, at, juce::ModifierKeys::rightButtonModifier));
        // Checked between press and release, because the menu has to open on the press.
        EXPECT_TRUE(menus().menuShowing()) << id;
        control->mouseUp(mouseEvent(*control, at, at, juce::ModifierKeys::rightButtonModifier));
        // The counters only go up, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(record.begins + record.ends + record.changes, 0) << id;
        EXPECT_EQ(normalised(id), before) << id;
        juce::PopupMenu::dismissAllActiveMenus();
        // Without this wait, a menu still closing could satisfy the next control's menuShowing()
        // check.
        pumpUntil([this] { return !menus().menuShowing(); });
    }

    // A left-click still presses the switch.
    auto* mute = panel().controlFor("l1_mute");
    const auto at = centreOf(*mute);
    mute->mouseDown(mouseEvent(*mute, at, at));
    mute->mouseUp(mouseEvent(*mute, at, at));
    // The switch has to be off before this click, which also relies on the right-click above
    // having left it alone.
    EXPECT_EQ(normalised("l1_mute"), 1.0f);
}

TEST_F(ValueMenu, ItsEntriesFollowTheControlsState)
{
    setPlain("l1_tune", 60.0f);
    // The expected text takes the same route as the parameter's display: the preset's plain value
    // is normalised and formatted by the parameter, with at most 40 characters.
    const auto presetText = processor->apvts.getParameter("l1_tune")->getText(
        processor->apvts.getParameter("l1_tune")->convertTo0to1(menus().presetValue("l1_tune")), 40);
    auto texts = itemTexts(menus().menuFor("l1_tune"));
    const auto tuner = std::find(texts.begin(), texts.end(), juce::String("Tune body to..."));
    EXPECT_NE(tuner, texts.end()) << "the body tuner's notes follow the panel's own items";
    // Drops the body tuner's entry and all that follows, so the exact comparison covers the
    // panel's own items only.
    texts.erase(tuner, texts.end());
    EXPECT_EQ(texts, (std::vector<juce::String> { "L1 TUNE", "Enter value...", "Reset to preset value (" + presetText + ")",
                                                  "Reset to default (48 Hz)", "MIDI learn" }));

    processor->midiLearn.arm(row("l1_tune"));
    EXPECT_NE(itemNamed(menus().menuFor("l1_tune"), "Cancel MIDI learn (move a controller now)"), nullptr);
    EXPECT_NE(itemNamed(menus().menuFor("l2_tune"), "MIDI learn"), nullptr) << "only the armed control";

    processor->midiLearn.assign(74, row("l1_tune"));
    EXPECT_NE(itemNamed(menus().menuFor("l1_tune"), "Forget MIDI CC 74"), nullptr);
    EXPECT_EQ(itemNamed(menus().menuFor("l2_tune"), "Forget MIDI CC 74"), nullptr);
    // An unknown id gives an empty menu.
    EXPECT_EQ(menus().menuFor("no_such_param").getNumItems(), 0);
}

TEST_F(ValueMenu, ATypedValueIsCheckedAndSetAsOneGesture)
{
    HostRecord record(*processor->apvts.getParameter("l1_tune"));
    const float before = plainValue("l1_tune");
    choose("l1_tune", enterValueItem);
    auto* entry = menus().entry();
    ASSERT_NE(entry, nullptr);
    // The field counts as showing only if the editor itself is on screen, so being a child of the
    // panel is accepted as well.
    EXPECT_TRUE(entry->isShowing() || entry->getParentComponent() == &panel());
    EXPECT_EQ(entry->field.getText(), processor->apvts.getParameter("l1_tune")->getCurrentValueAsText());
    EXPECT_TRUE(panel().getLocalBounds().contains(entry->getBounds()));

    const struct
    {
        const char* text;
        // l1_tune runs from 30 to 90 Hz, so 120 Hz parses but is refused for its range, while the
        // other two texts fail as no value and as empty. Only the start of each message is
        // compared.
        const char* message;
    } refused[] = { { "sixty", "Not a value: \"sixty\"" }, { "120 Hz", "Out of range: 30 Hz to 90 Hz" }, { "", "Type a value" } };
    for (const auto& r : refused)
    {
        entry->field.setText(r.text);
        entry->submit();
        EXPECT_TRUE(entry->message.startsWith(r.message)) << r.text << ": " << entry->message;
        EXPECT_EQ(plainValue("l1_tune"), before) << r.text;
        EXPECT_EQ(record.begins + record.changes, 0) << r.text;
        EXPECT_EQ(menus().entry(), entry) << "the field stays open after " << r.text;
        // setText reports its change through the message loop, and a changed text clears the
        // message. Pumping makes sure that the late report of the refused text does not wipe out
        // the message it caused.
        pumpMessages(20);
        EXPECT_TRUE(entry->message.startsWith(r.message)) << "still shown after the field's own messages";
    }
    entry->field.setText("6");
    pumpMessages(20);
    EXPECT_TRUE(entry->message.isEmpty()) << "a new text clears the message";

    // Checks a decimal comma and a unit prefix together: 0,06 kHz is 0.06 times 1000, or 60 Hz,
    // which lies within the range.
    entry->field.setText("0,06 kHz");
    entry->submit();
    EXPECT_FLOAT_EQ(plainValue("l1_tune"), 60.0f);
    EXPECT_EQ(record.begins, 1);
    EXPECT_EQ(record.ends, 1);
    EXPECT_TRUE(pumpUntil([this] { return menus().entry() == nullptr; })) << "the field closes once a value is set";
    // Only the address is looked up among the children. The field has been closed by now, so entry
    // must not be dereferenced here.
    EXPECT_EQ(panel().getIndexOfChildComponent(entry), -1);
}

TEST_F(ValueMenu, EscapeClosesTheFieldWithoutAChange)
{
    const float before = plainValue("cp_ratio");
    choose("cp_ratio", enterValueItem);
    ASSERT_NE(menus().entry(), nullptr);
    // The text is typed but not submitted, so a dismissal that took it over would show up in
    // cp_ratio.
    menus().entry()->field.setText("8:1");
    menus().entry()->dismiss();
    EXPECT_TRUE(pumpUntil([this] { return menus().entry() == nullptr; }));
    EXPECT_EQ(plainValue("cp_ratio"), before);
}

TEST_F(ValueMenu, TheResetsSetThePresetsValueAndTheTablesDefault)
{
    processor->presetManager.selectProgram(17);
    // at() throws if the program holds no value for l2_tune, so program 17 has to store one.
    const float stored = processor->presetManager.program(17).values.at("l2_tune");
    const struct
    {
        const char* id;
        int item;
        float expected;
    } cases[] = {
        { "l2_tune", resetToPresetItem, stored },
        { "l2_tune", resetToDefaultItem, 150.0f },
        { "cp_ratio", resetToDefaultItem, 3.0f },
    };
    for (const auto& c : cases)
    {
        // Starting from the maximum makes sure that the reset has a distance to move. It comes
        // before the record is created, so this change is not counted as part of the reset.
        setPlain(c.id, talmo::findParam(c.id)->maxValue);
        HostRecord record(*processor->apvts.getParameter(c.id));
        choose(c.id, c.item);
        // The value passes through the normalised range and back, so a small rounding error is
        // allowed.
        EXPECT_NEAR(plainValue(c.id), c.expected, 1e-3f) << c.id << " " << c.item;
        EXPECT_EQ(record.begins, 1) << c.id;
        EXPECT_EQ(record.ends, 1) << c.id;
    }
}

TEST_F(ValueMenu, MidiLearnTakesTheNextControllerFromTheAudioAndForgetRemovesIt)
{
    choose("od_drive", midiLearnItem);
    // The note must neither be learnt nor end the waiting: the controller played next is still
    // expected to be taken.
    playControllers({ juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)) });
    EXPECT_EQ(processor->midiLearn.controllerFor(row("od_drive")), -1) << "a note is no controller";

    // The controller that is learnt also sets the value at once: 127 is the top of the MIDI range
    // and gives 1.0.
    playControllers({ controller(3, 74, 127) });
    EXPECT_EQ(processor->midiLearn.controllerFor(row("od_drive")), 74);
    EXPECT_TRUE(pumpUntil([this] { return normalised("od_drive") == 1.0f; })) << "the host hears the controller";
    EXPECT_NE(itemNamed(menus().menuFor("od_drive"), "Forget MIDI CC 74"), nullptr);

    // On any channel the same controller moves the same parameter.
    playControllers({ controller(16, 74, 0) });
    EXPECT_TRUE(pumpUntil([this] { return normalised("od_drive") == 0.0f; }));

    // Learnt for another control, the controller leaves the first.
    choose("od_tone", midiLearnItem);
    // One controller drives one parameter, so learning 74 here has to take it away from od_drive.
    playControllers({ controller(1, 74, 64) });
    EXPECT_EQ(processor->midiLearn.controllerFor(row("od_drive")), -1);
    EXPECT_EQ(processor->midiLearn.controllerFor(row("od_tone")), 74);
    EXPECT_EQ(itemNamed(menus().menuFor("od_drive"), "Forget MIDI CC 74"), nullptr);

    choose("od_tone", forgetControllerItem);
    EXPECT_EQ(processor->midiLearn.controllerFor(row("od_tone")), -1);
    // Lets the value 64 from the learning step arrive before tone is read. Otherwise its late
    // arrival would look like a movement caused by the forgotten controller.
    pumpMessages(50);
    const float tone = normalised("od_tone");
    playControllers({ controller(1, 74, 3) });
    pumpMessages(50);
    EXPECT_EQ(normalised("od_tone"), tone) << "a forgotten controller moves nothing";

    choose("l3_vol", midiLearnItem);
    // Cancelling has to disarm the learning, so the controller played next finds nothing waiting
    // for it.
    choose("l3_vol", cancelLearnItem);
    playControllers({ controller(1, 20, 5) });
    EXPECT_EQ(processor->midiLearn.controllerFor(row("l3_vol")), -1);
}

TEST_F(ValueMenu, AnotherPartAddsItemsToOneControlsMenu)
{
    int built = 0, chosen = 0;
    panel().extendValueMenu("l1_tune", [&built, &chosen](juce::PopupMenu& menu) {
        ++built;
        menu.addItem("Dummy item", [&chosen] { ++chosen; });
    });
    // Kept in a variable because item points into it and is used further down.
    const auto menu = menus().menuFor("l1_tune");
    const auto* item = itemNamed(menu, "Dummy item");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->action != nullptr);
    // Runs the item's own callback, which is what choosing it in an open menu would do.
    item->action();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(itemTexts(menu).back(), "Dummy item") << "after the panel's own items";
    EXPECT_EQ(itemNamed(menus().menuFor("l2_tune"), "Dummy item"), nullptr);
    // The count also covers the l2_tune menu built one line earlier, which must not have called
    // the extension.
    EXPECT_EQ(built, 1) << "built for l1_tune's menu only";
    (void) menus().menuFor("l1_tune");
    EXPECT_EQ(built, 2) << "built again each time the menu opens";
}
