/*
 * Loads the built plug-in bundle through the framework's VST3 host and lets the tests drive it
 * from one thread. loadTalmoVst3 creates and prepares an instance, play feeds it blocks, and
 * HostRecorder notes what it reports back. The tests have no message loop of their own running, so
 * what the plug-in posts waits until pumpUntil or pumpMessages dispatches it.
 */
#include "Vst3Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace juce
{
// The framework's own step of its message loop (its plug-in wrappers call it the same way).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace talmo::test
{

namespace
{
constexpr int kWaitMilliseconds = 1000;
} // namespace

juce::String talmoBundle()
{
    // A module at TALMO.vst3/Contents/x86_64-linux/TALMO.so climbs to x86_64-linux, then Contents,
    // then TALMO.vst3.
    return juce::File(TALMO_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

std::unique_ptr<juce::AudioPluginInstance> loadTalmoVst3()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, talmoBundle());
    if (types.size() != 1)
    {
        ADD_FAILURE() << talmoBundle() << " holds " << types.size() << " plug-ins";
        return nullptr;
    }
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*types[0], kRate, kBlock, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << "the bundle does not instantiate: " << error;
        return nullptr;
    }
    plugin->prepareToPlay(kRate, kBlock);
    // The host reads the latency before it activates the plug-in, which learns its rate's latency only then and
    // reports it through a restart request that the host takes on its message loop.
    pumpUntil([&] { return plugin->getLatencySamples() > 0; });
    // The wait's result is not checked: an instance still reporting 0 is returned, and the latency
    // test fails on it.
    return plugin;
}

std::vector<juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> own;
    for (auto* param : plugin.getParameters())
        if (param != plugin.getBypassParameter() && param != programParameter(plugin))
            own.push_back(param);
    return own;
}

juce::AudioProcessorParameter* programParameter(juce::AudioPluginInstance& plugin)
{
    for (auto* param : plugin.getParameters())
        if (param->getName(64) == "Program")
            return param;
    return nullptr;
}

Stereo play(juce::AudioPluginInstance& plugin, int blocks, int note)
{
    Stereo out;
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        // The buffers are reused, so both are emptied per block: the note-on belongs to block 0,
        // and one block's output must not become the next one's input.
        midi.clear();
        if (b == 0 && note >= 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        buffer.clear();
        plugin.processBlock(buffer, midi);
        out.left.insert(out.left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        out.right.insert(out.right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock);
    }
    return out;
}

bool pumpUntil(const std::function<bool()>& condition)
{
    // The condition runs at least twice, once to leave the loop and once for the result, so one
    // with side effects, such as playing a block, must bear repeating.
    const auto end = juce::Time::getMillisecondCounter() + kWaitMilliseconds;
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    return condition();
}

void pumpMessages(int milliseconds)
{
    // Meant for waits up to kWaitMilliseconds, the limit pumpUntil keeps.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    pumpUntil([end] { return juce::Time::getMillisecondCounter() >= end; });
}

// The vectors cover the host's whole list, bypass and program included, because the callbacks
// index into that list. lastValue is declared first, so its size is ready for the others. The
// recorder must be destroyed before the plug-in, from which its destructor removes it.
HostRecorder::HostRecorder(juce::AudioPluginInstance& p)
    : plugin(p),
      lastValue(static_cast<size_t>(p.getParameters().size()), std::numeric_limits<float>::quiet_NaN()),
      changes(lastValue.size()),
      gestureBegins(lastValue.size()),
      gestureEnds(lastValue.size())
{
    plugin.addListener(this);
}

HostRecorder::~HostRecorder()
{
    plugin.removeListener(this);
}

void HostRecorder::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value)
{
    lastValue[static_cast<size_t>(index)] = value;
    ++changes[static_cast<size_t>(index)];
}

void HostRecorder::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    // Other changes, such as a new latency, arrive through this call too and are not counted.
    if (details.programChanged)
        ++programChanges;
}

void HostRecorder::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    ++gestureBegins[static_cast<size_t>(index)];
}

void HostRecorder::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    ++gestureEnds[static_cast<size_t>(index)];
}

} // namespace talmo::test
