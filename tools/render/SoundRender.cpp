/*
 * Makes a new processor for each render, so no state carries over from one to the next, and shapes
 * the result into the channels to be written.
 */
#include "SoundRender.h"

#include "PluginProcessor.h"

namespace talmo::cli
{

std::unique_ptr<TalmoAudioProcessor> soundProcessor(const SoundPlan& plan)
{
    auto processor = std::make_unique<TalmoAudioProcessor>();
    applySound(*processor, plan);
    return processor;
}

StereoRender renderSound(const SoundPlan& plan, const PlayRequest& request, const std::atomic<bool>* cancel,
                         std::optional<float> tune, float* heldTune)
{
    auto processor = soundProcessor(plan);
    if (tune)
    {
        setPlainValue(*processor, "l1_tune", *tune);
        // Without a tune value heldTune is left untouched.
        if (heldTune != nullptr)
            *heldTune = plainValue(*processor, "l1_tune");
    }
    return playHits(*processor, request, cancel);
}

std::vector<std::vector<float>> fileChannels(const StereoRender& render, bool mono)
{
    if (!mono)
        return { render.left, render.right };
    std::vector<float> average(render.left.size());
    // Halving the sum keeps the average within the range of its inputs: 0.8 and 0.4 give 0.6.
    for (size_t i = 0; i < average.size(); ++i)
        average[i] = (render.left[i] + render.right[i]) * 0.5f;
    return { average };
}

} // namespace talmo::cli
