#pragma once

// The built VST3 bundle loaded through the framework's own VST3 host, as a host application uses it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace talmo::test
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

/** The bundle folder, TALMO.vst3 (the module lies in its Contents/<architecture>-linux). */
juce::String talmoBundle();

/** A new instance of the bundle's one plug-in, prepared for kRate and kBlock; null (with a test failure)
    when the bundle does not load. */
std::unique_ptr<juce::AudioPluginInstance> loadTalmoVst3();

/** The hosted parameters that are the plug-in's own, in the order the host lists them: the wrapper adds
    its bypass and program parameters. */
std::vector<juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& plugin);

/** The wrapper's program parameter, or null. */
juce::AudioProcessorParameter* programParameter(juce::AudioPluginInstance& plugin);

struct Stereo
{
    std::vector<float> left, right;
};

/** Plays blocks of kBlock samples; a note-on at offset 0 of the first block when note >= 0. */
Stereo play(juce::AudioPluginInstance& plugin, int blocks, int note = 36);

/** Runs the message loop until a condition holds or a second has passed; true when it held. */
bool pumpUntil(const std::function<bool()>& condition);

/** Runs the message loop for a while. */
void pumpMessages(int milliseconds);

/** What the host hears from the plug-in: the last value of each parameter and the gestures, by index.
    Every call that reaches it here comes on the test's thread (the message loop and the process calls). */
struct HostRecorder : juce::AudioProcessorListener
{
    explicit HostRecorder(juce::AudioPluginInstance& plugin);
    ~HostRecorder() override;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    juce::AudioPluginInstance& plugin;
    std::vector<float> lastValue; // NaN: never reported
    std::vector<int> changes, gestureBegins, gestureEnds;
    int programChanges = 0; // the host's notices of a restart the plug-in asked for, after any re-read of the values
};

} // namespace talmo::test
