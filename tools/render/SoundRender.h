#pragma once

#include "ProcessorRender.h"
#include "SoundPlan.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace talmo::cli
{

/** A fresh processor (as a host makes one) with the plan's sound applied. */
std::unique_ptr<TalmoAudioProcessor> soundProcessor(const SoundPlan& plan);

/** The plan's sound played on a fresh processor; tune, when given, is set on l1_tune last and
    heldTune receives the value the parameter then holds. */
StereoRender renderSound(const SoundPlan& plan, const PlayRequest& request, const std::atomic<bool>* cancel,
                         std::optional<float> tune = std::nullopt, float* heldTune = nullptr);

/** The channels a file gets: left and right, or their average. */
std::vector<std::vector<float>> fileChannels(const StereoRender& render, bool mono);

} // namespace talmo::cli
