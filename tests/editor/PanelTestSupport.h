#pragma once

#include "EditorTestSupport.h"
#include "PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own step of its message loop (its plug-in wrappers call it the same way).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace talmo::test
{

/** Runs the message loop for a while: posted messages, timers, modal callbacks. */
inline void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

/** The longest wait for something the panel does in answer to input: generous, since a loaded machine running
    the sanitizer build answers late, and a wait that succeeds ends as soon as its condition holds. */
inline constexpr juce::uint32 kAnswerWaitMs = 5000;

/** Runs the message loop until a condition holds or kAnswerWaitMs have passed; true when it held. */
template <class Condition>
bool pumpUntil(Condition condition)
{
    const auto end = juce::Time::getMillisecondCounter() + kAnswerWaitMs;
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    return condition();
}

/** A mouse event on a component, at a local position, with the press at downAt. */
inline juce::MouseEvent mouseEvent(juce::Component& c, juce::Point<float> at, juce::Point<float> downAt,
                                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                   bool dragged = false, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, now, downAt, now, clicks, dragged);
}

inline juce::Point<float> centreOf(const juce::Component& c)
{
    return c.getLocalBounds().toFloat().getCentre();
}

/** A processor with its editor open (not on the desktop). */
class PanelFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        processor->prepareToPlay(48000, 512);
        editor.reset(static_cast<TalmoAudioProcessorEditor*>(processor->createEditorIfNeeded()));
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    talmo::panel::TalmoPanel& panel() { return editor->getPanel(); }

    float normalised(const juce::String& id) { return processor->apvts.getParameter(id)->getValue(); }

    /** Plays one block of audio, with a note-on at its start when asked. */
    void playBlock(bool note)
    {
        juce::AudioBuffer<float> audio(2, 512);
        juce::MidiBuffer midi;
        if (note)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
        processor->processBlock(audio, midi);
    }

    std::unique_ptr<TalmoAudioProcessorEditor> editor;
};

} // namespace talmo::test
