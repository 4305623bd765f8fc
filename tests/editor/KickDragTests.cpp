// Dragging the kick out of the main screen with the real pointer (XTest): a press auditions as before, and
// only a move past the threshold with the button held hands the kick's WAV file to the external drag.
#include "DesktopPanel.h"

#include "ui/MainDisplay.h"
#include "ui/panel/DraggedKicks.h"
#include "ui/panel/KickDrag.h"
#include "ui/panel/KickRender.h"

#include <gtest/gtest.h>

#include <vector>

using namespace talmo::test;

namespace
{
// What the replaced drag hook was last given. It is reset for each case, so the count belongs to
// one press.
struct Handed
{
    int drags = 0;
    juce::StringArray files;
    juce::Component* source = nullptr;
};
} // namespace

class KickDragInput : public DesktopPanelFixture
{
};

TEST_F(KickDragInput, APressAuditionsAndAMovePastTheThresholdDragsTheKicksFile)
{
    // Taken from the class under test, so the rows stay on their side of the limit if the
    // threshold is changed.
    constexpr int threshold = talmo::panel::KickDrag::kDragThresholdPx;
    struct Case
    {
        const char* what;
        std::vector<int> movesRight; // pointer positions right of the press, in order, the button held
        bool drags;
    };
    // The numbers are offsets from the press point, not steps: { 2, threshold - 1, 1 } wanders out
    // and back without ever being threshold pixels away. The last row moves three times beyond the
    // limit and must still start one drag.
    const Case cases[] = {
        { "a press and release in place", {}, false },
        { "a wobble within the threshold", { 2, threshold - 1, 1 }, false },
        { "a move past the threshold", { 2, threshold + 14 }, true },
        { "a long drag across the screen", { threshold + 4, 60, 120 }, true },
    };

    Handed handed;
    // Takes the place of the external drag, so a hand-over is recorded and no real drag session
    // grabs the pointer.
    panel().kickDragger().startDrag = [&](const juce::StringArray& files, juce::Component& source) {
        ++handed.drags;
        handed.files = files;
        handed.source = &source;
    };
    auto& mainScreen = panel().mainScreen();
    const auto press = screenCentre(mainScreen);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        handed = {};
        // Cleared before the press, so a true value can only come from this one.
        processor->triggerRequested.store(false);
        screen.moveTo(press);
        pumpMessages(60);
        screen.button(true);
        EXPECT_TRUE(pumpUntil([&] { return processor->triggerRequested.load(); })) << "the press auditions";
        for (const int dx : c.movesRight)
        {
            screen.moveTo(press + juce::Point<int>(dx, 0));
            pumpMessages(40);
        }
        // A drag can be waited for, but its absence cannot; the other rows just run the loop for a
        // fixed time.
        if (c.drags)
            EXPECT_TRUE(pumpUntil([&] { return handed.drags > 0; }));
        else
            pumpMessages(100);
        // Released only after the wait, because the drag has to start while the button is still
        // down.
        screen.button(false);
        pumpMessages(60);

        ASSERT_EQ(handed.drags, c.drags ? 1 : 0);
        if (!c.drags)
            continue;
        ASSERT_EQ(handed.files.size(), 1);
        const juce::File file(handed.files[0]);
        EXPECT_EQ(handed.source, &mainScreen);
        EXPECT_EQ(file.getFileName(), talmo::panel::kickFileName(talmo::panel::presetName(processor->presetManager)));
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        // The kick is rendered anew from the current snapshot and compared byte by byte, which
        // works only while equal settings render to equal bytes.
        EXPECT_TRUE(bytes == talmo::panel::kickWav(*talmo::panel::kickProcessor(processor->presetManager.snapshot())))
            << "the file is the current kick";
        EXPECT_EQ(file.getParentDirectory(), talmo::panel::draggedKicksFolder()) << "kept where it stays";
    }
}
