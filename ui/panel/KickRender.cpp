/*
 * Makes a processor for a set of values and plays it into WAV bytes, as two separate steps so that
 * the first can stay on the message thread while the second runs on a worker.
 */
#include "ui/panel/KickRender.h"

#include "PluginProcessor.h"
#include "state/FileActions.h"
#include "tools/render/WavEncoder.h"

namespace talmo::panel
{

std::unique_ptr<TalmoAudioProcessor> kickProcessor(const PresetManager::Values& values)
{
    auto processor = std::make_unique<TalmoAudioProcessor>();
    processor->presetManager.apply(values);
    return processor;
}

juce::MemoryBlock kickWav(TalmoAudioProcessor& fresh, const std::atomic<bool>* cancel)
{
    const auto render = cli::playHits(fresh, cli::PlayRequest {}, cancel);
    return cli::encodeWav({ render.left, render.right }, render.rate, cli::SampleFormat::Int24);
}

juce::String kickFileName(const juce::String& presetName)
{
    return fileactions::exportFileStem(presetName) + ".wav";
}

juce::String presetName(const PresetManager& presets)
{
    // fromUTF8 is needed because juce::String takes a plain char pointer as ASCII.
    return juce::String::fromUTF8(presets.program(presets.currentIndex).name.c_str());
}

} // namespace talmo::panel
