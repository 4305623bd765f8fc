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

/** Adds the map to a saved-state blob as the host-state code wrote it. */
void addToBlob(const MidiLearn& learn, juce::MemoryBlock& blob);

/** Reads the map of a saved-state blob that was restored into the parameter tree, and takes its element out of
    the tree again (the tree holds parameters only). An unreadable blob changes nothing. */
void readFromBlob(MidiLearn& learn, juce::ValueTree& parameterTree, const void* data, int sizeInBytes);

/** Tells the host, from the message thread, each value a learnt controller set. */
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
};

} // namespace talmo::midilearnstate
