#pragma once

// A rotary knob: a film-strip frame by value, or a pointer line over the photographed knob body.

#include "ui/Strip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace talmo::ui
{

class Knob : public juce::Slider
{
public:
    /** An empty strip name gives a drawn knob; a name ("mode", "master") a film-strip knob. */
    Knob(float radius, const juce::String& stripName);

    /** Inside the circle of 1.15 radii around the centre; corners fall through. */
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;

    // Dragging and the wheel move ten times finer while Shift or Ctrl (Cmd) is held; a drag follows the
    // pointer's movement since the last event, so pressing or releasing the key mid-drag does not jump.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Called after the user's drag or wheel changed the value (not a host's or a preset's change). */
    std::function<void()> onTurnedByUser;
    /** Called on a right-click (a pop-up menu click), which then neither drags nor starts a gesture. */
    std::function<void()> onContextMenu;

    /** Whether these modifiers ask for fine adjustment. */
    static bool isFine(const juce::ModifierKeys& mods);
    /** How much finer a fine drag or wheel notch moves. */
    static constexpr float kFineFactor = 0.1f;

    /** The frame a film-strip knob shows for its current value. */
    int frameForValue();

    struct Pointer
    {
        juce::Point<float> inner, outer;
        float thickness;
    };

    /** The pointer line a drawn knob shows for its current value, in local coordinates. */
    Pointer pointer();

    const float radius;
    Strip strip;

private:
    bool dragging = false;
    bool menuClick = false;
    double dragProportion = 0;       // unsnapped, so that fine steps below a choice's interval add up
    juce::Point<float> lastDragPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};

} // namespace talmo::ui
