#include "ui/StateButton.h"

namespace talmo::ui
{

StateButton::StateButton(const juce::String& name, bool invertedFrames)
    : juce::Button(name)
    , strip(name)
    , inverted(invertedFrames)
{
    setClickingTogglesState(true);
}

void StateButton::paintButton(juce::Graphics& g, bool, bool)
{
    strip.draw(g, frameShown(), getLocalBounds().toFloat(), 1.0f);
}

} // namespace talmo::ui
