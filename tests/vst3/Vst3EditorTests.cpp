// A knob dragged with the pointer in the plug-in's own editor, opened by the host under the X server: the host
// hears the gesture's begin and end and the new values.
#include "Vst3Host.h"

#include "ParamTable.h"
#include "ui/PanelLayout.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstring>

using namespace talmo::test;

namespace
{
constexpr const char* kKnob = "l1_tune";
// Ten steps of six pixels make a drag of 60 pixels, in moves small enough to give the host several
// values.
constexpr int kDragSteps = 10;
constexpr int kStepPixels = 6;
constexpr int kSettleMilliseconds = 30;
constexpr int kPaintMilliseconds = 300;

const talmo::ui::layout::ControlPlacement* placementOf(const char* id)
{
    for (const auto& control : talmo::ui::layout::controls)
        if (std::strcmp(control.paramId, id) == 0)
            return &control;
    // A knob missing from the panel's layout gives null, which the test checks before it opens an
    // editor.
    return nullptr;
}

/** Pointer moves and button presses through the XTest extension, as a user's mouse makes them. */
class Pointer
{
public:
    // A null name opens the display named in the environment; without an X server the pointer
    // stays null.
    Pointer() : display(XOpenDisplay(nullptr)) {}
    ~Pointer()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    bool ok() const
    {
        // The null check comes first, since the extension can't be queried without a display. The
        // four results are required by the call but not used.
        int event, error, major, minor;
        return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
    }

    // Screen -1 means the one the pointer is on, and the coordinates are absolute.
    void moveTo(juce::Point<int> at) { send(XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime)); }
    void press(bool down) { send(XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime)); }

private:
    // The fake event is made while the argument is evaluated, and its status is ignored. Xlib may
    // hold requests back, so the flush sends it at once, and the message loop then runs for the
    // editor to handle it before the next event.
    void send(int)
    {
        XFlush(display);
        pumpMessages(kSettleMilliseconds);
    }

    Display* display;
};
} // namespace

TEST(Vst3Editor, ADragOnAKnobInThePlugInsEditorReachesTheHostAsAGestureAndNewValues)
{
    Pointer pointer;
    if (!pointer.ok())
        GTEST_SKIP() << "no X server with the XTest extension";
    const auto* knob = placementOf(kKnob);
    ASSERT_NE(knob, nullptr);
    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    auto* param = ownParameters(*plugin).at(static_cast<size_t>(talmo::paramIndex(kKnob)));
    // The recorder counts by position in the host's full parameter list, which need not be the
    // position among the plug-in's own parameters.
    const auto index = static_cast<size_t>(param->getParameterIndex());
    const float before = param->getValue();
    // The recorder listens before the editor opens, so changes caused by opening it are counted as
    // well.
    HostRecorder host(*plugin);

    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditor());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    // The plug-in's window takes its size from the panel once it runs on the host's message loop.
    ASSERT_TRUE(pumpUntil([&] { return editor->getWidth() > 100 && editor->isShowing(); }));
    pumpMessages(kPaintMilliseconds);
    // The layout is in panel units and the window in pixels: an editor twice as wide as kWidth
    // gives a scale of 2.
    const float scale = static_cast<float>(editor->getWidth()) / talmo::ui::layout::kWidth;
    const auto bounds = talmo::ui::layout::knobBounds(knob->cx, knob->cy, knob->radius);
    const auto centre = editor->getScreenPosition() +
                        juce::Point<float>((bounds.x + bounds.w / 2) * scale, (bounds.y + bounds.h / 2) * scale).roundToInt();

    pointer.moveTo(centre);
    pointer.press(true);
    // Screen y grows downwards, so subtracting moves the pointer up. Each position is taken from
    // the centre, so the steps don't add up errors and the last one ends 60 pixels above it.
    for (int step = 1; step <= kDragSteps; ++step)
        pointer.moveTo(centre - juce::Point<int>(0, step * kStepPixels));
    pointer.press(false);
    // The gesture's end arrives through the message loop, so it is awaited while the editor still
    // exists.
    EXPECT_TRUE(pumpUntil([&] { return host.gestureEnds[index] > 0; }));
    editor.reset();

    // Exactly one begin and one end: the whole drag must be a single gesture, not one for each
    // move.
    EXPECT_EQ(host.gestureBegins[index], 1);
    EXPECT_EQ(host.gestureEnds[index], 1);
    EXPECT_GE(host.changes[index], 2) << "a drag moves the value in steps";
    EXPECT_GT(host.lastValue[index], before) << "an upward drag turns the knob up";
    EXPECT_EQ(param->getValue(), host.lastValue[index]);
    // No other parameter may have begun a gesture or changed. The counts are not negative, so a
    // sum of 0 means that both are 0.
    for (size_t other = 0; other < host.changes.size(); ++other)
    {
        if (other != index)
        {
            EXPECT_EQ(host.gestureBegins[other] + host.changes[other], 0)
                << plugin->getParameters()[static_cast<int>(other)]->getName(64);
        }
    }
}
