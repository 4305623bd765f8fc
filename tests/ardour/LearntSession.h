#pragma once

// A copy of the test's Ardour session changed on disk: a controller learnt in the VST3 plug-in's saved state and
// the notes' MIDI file with a controller message among the notes.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace talmo::test
{

/** A session file's VST3 plug-in state (a VST3 preset in base 64 in its <chunk>) with a child added to the root
    of the plug-in's own state in the preset's component chunk. False when the file holds no such state. */
bool addToVst3State(std::string& sessionFile, const juce::XmlElement& child);

struct ControllerEvent
{
    int tick, number, value;
};

/** A standard MIDI file of one track (kTicksPerBeat), ending at endBeat: note 36 for a quarter beat at each of
    the beats and controller messages (channel 1) at their ticks. */
inline constexpr int kTicksPerBeat = 1920;
std::string midiFile(const std::vector<int>& noteBeats, const std::vector<ControllerEvent>& controllers, int endBeat);

} // namespace talmo::test
