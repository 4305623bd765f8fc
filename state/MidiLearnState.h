#pragma once

// The MIDI learn map in the saved state: one child element of the state's root, which a build without MIDI
// learn ignores, and the message-thread timer that tells the host the values controllers set.

#include "MidiLearn.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace talmo::midilearnstate
{

/** <MIDI_LEARN><CC number="74" param="l1_tune"/>...</MIDI_LEARN>; parameters by identifier. */
inline constexpr const char* kTag = "MIDI_LEARN";

/** Adds the map's element to a state root; nothing when the map is empty. */
void write(const MidiLearn& learn, juce::XmlElement& root);

/** Makes the map the one of a state root: empty when the root has none. Entries naming no parameter or a
    controller outside 0-119 are skipped; of two entries for one controller or parameter the later wins. */
void read(MidiLearn& learn, const juce::XmlElement& root);

/** Reads the map of a state root as read() does, and takes its element out of the root (the parameter tree
    that takes the rest holds parameters only). */
void takeFrom(MidiLearn& learn, juce::XmlElement& root);

/** Tells the host, from the message thread, each value a learnt controller set, and gives the processor's
    listeners a notice when the map or the armed parameter changed. */
class HostDelivery : private juce::Timer
{
public:
    static constexpr int kIntervalMs = 20;

    HostDelivery(MidiLearn& learn, juce::AudioProcessor& processor);
    ~HostDelivery() override { stopTimer(); }

    /** One delivery now; the timer calls it too. */
    void deliver();

private:
    void timerCallback() override { deliver(); }

    MidiLearn& learn;
    juce::AudioProcessor& processor;
    uint32_t changesTold;
};

} // namespace talmo::midilearnstate
