/*
 * Turns mouse movement into slider values and the current value into a picture. A press stores the
 * starting proportion and pointer position, each drag event advances both and sets the value, and
 * the release ends the drag, so the three handlers depend on running in that order. Painting
 * starts from the value again: it picks a film-strip frame when the strip has an image, otherwise
 * it computes a pointer line.
 */
#include "ui/Knob.h"

#include "ui/Colours.h"

#include <cmath>
#include <utility>

namespace talmo::ui
{
namespace
{
// The pointer sweeps 2.36 rad either side of straight up.
constexpr float kHalfSweep = 2.36f;
// Twice kHalfSweep: change both together, or the pointer at half range no longer stands straight
// up.
constexpr float kSweep = 4.72f;
constexpr float kStripDragPixels = 260.0f;
constexpr float kDrawnDragPixels = 190.0f;
constexpr float kSelectorStepPixels = 28.0f; // a selector's drag per position
constexpr float kHitRadii = 1.15f;
constexpr float kPointerLengthRadii = 0.72f;
constexpr float kPointerStart = 0.15f;
constexpr float kPointerEnd = 0.97f;
constexpr float kThicknessRadii = 0.08f;
constexpr float kThinnest = 1.1f;
constexpr float kThickest = 2.5f;
// Selectors of this many frames show their position, not a proportion of the range.
constexpr int kSelectorFrames = 4;
} // namespace

Knob::Knob(float knobRadius, const juce::String& stripName)
    : radius(knobRadius)
    , strip(stripName)
{
    setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    setRotaryParameters(juce::MathConstants<float>::pi - kHalfSweep, juce::MathConstants<float>::pi + kHalfSweep, true);
    // Pixels of travel for the whole range. A selector has three steps between its four positions,
    // so 3 × 28 = 84.
    const float dragPixels = strip.frames == kSelectorFrames ? kSelectorStepPixels * (kSelectorFrames - 1)
                             : stripName.isNotEmpty()        ? kStripDragPixels
                                                             : kDrawnDragPixels;
    setMouseDragSensitivity(juce::roundToInt(dragPixels));
    // Ctrl means fine here, not the framework's velocity mode.
    setVelocityModeParameters(1.0, 1, 0.0, false);
    setScrollWheelEnabled(true);
}

bool Knob::isFine(const juce::ModifierKeys& mods)
{
    return mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown();
}

void Knob::mouseDown(const juce::MouseEvent& e)
{
    // Remembered until the release, because the base class never sees this press and must not see
    // its release either.
    menuClick = e.mods.isPopupMenu() && onContextMenu != nullptr;
    if (menuClick)
    {
        dragging = false;
        onContextMenu();
        return;
    }
    juce::Slider::mouseDown(e); // the drag gesture, or the Alt-click reset
    dragging = isEnabled() && !e.mods.isAltDown() && !e.mods.isPopupMenu();
    // Read after the base call, which may have changed the value, so the drag continues from the
    // value now shown.
    dragProportion = valueToProportionOfLength(getValue());
    lastDragPosition = e.position;
}

void Knob::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    // Up or right increases, as the framework's rotary drag does.
    const auto moved = e.position - lastDragPosition;
    lastDragPosition = e.position;
    // Screen y grows downwards, hence the minus. With a sensitivity of 190, moving 19 pixels up
    // adds 0.1 to the proportion, or 0.01 when fine.
    const double pixels = (moved.x - moved.y) * (isFine(e.mods) ? kFineFactor : 1.0f);
    // Clamping at each event discards travel beyond an end, so reversing the pointer takes effect
    // at once.
    dragProportion = juce::jlimit(0.0, 1.0, dragProportion + pixels / getMouseDragSensitivity());
    const double before = getValue();
    setValue(snapValue(proportionOfLengthToValue(dragProportion), juce::Slider::absoluteDrag),
             juce::sendNotificationSync);
    // Snapping can leave the value where it was; the callback then stays silent while
    // dragProportion keeps the progress.
    if (getValue() != before && onTurnedByUser)
        onTurnedByUser();
}

void Knob::mouseUp(const juce::MouseEvent& e)
{
    dragging = false;
    if (!std::exchange(menuClick, false))
        juce::Slider::mouseUp(e);
}

void Knob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto step = wheel;
    if (isFine(e.mods))
    {
        step.deltaX *= kFineFactor;
        step.deltaY *= kFineFactor;
    }
    const double before = getValue();
    juce::Slider::mouseWheelMove(e, step);
    if (getValue() != before && onTurnedByUser)
        onTurnedByUser();
}

bool Knob::hitTest(int x, int y)
{
    const float dx = static_cast<float>(x) - static_cast<float>(getWidth()) * 0.5f;
    const float dy = static_cast<float>(y) - static_cast<float>(getHeight()) * 0.5f;
    return std::hypot(dx, dy) <= radius * kHitRadii;
}

int Knob::frameForValue()
{
    // A selector's value is itself the frame index, so its range is expected to run from 0 to 3.
    if (strip.frames == kSelectorFrames)
        return static_cast<int>(std::lround(getValue()));
    const auto p = static_cast<float>(valueToProportionOfLength(getValue()));
    return static_cast<int>(std::lround(p * static_cast<float>(strip.frames - 1)));
}

Knob::Pointer Knob::pointer()
{
    const auto p = static_cast<float>(valueToProportionOfLength(getValue()));
    const juce::Point<float> centre { static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f };
    const float length = kPointerLengthRadii * radius;
    // Proportions 0, 0.5 and 1 give -2.36, 0 and +2.36 rad, measured clockwise from straight up.
    const float angle = p * kSweep - kHalfSweep;
    const juce::Point<float> direction { std::sin(angle), -std::cos(angle) };
    // For a radius of 20 the length is 14.4, so the line runs from about 2.2 to 14 pixels off
    // centre, 1.6 thick.
    return { centre + direction * (kPointerStart * length), centre + direction * (kPointerEnd * length),
             juce::jlimit(kThinnest, kThickest, kThicknessRadii * radius) };
}

void Knob::paint(juce::Graphics& g)
{
    if (strip.image.isValid())
    {
        strip.draw(g, frameForValue(), getLocalBounds().toFloat(), 1.0f);
        return;
    }
    // The knob body is part of the photograph: only the pointer is drawn.
    const auto line = pointer();
    // The shadow goes down first, slightly wider and offset, so that the pointer covers its
    // middle.
    const juce::Point<float> shadowOffset { 0.5f, 0.7f };
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x73)));
    g.drawLine({ line.inner + shadowOffset, line.outer + shadowOffset }, line.thickness + 0.6f);
    g.setColour(col::pointer);
    g.drawLine({ line.inner, line.outer }, line.thickness);
}

} // namespace talmo::ui
