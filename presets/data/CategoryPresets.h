/*
 * Declares the per-category append functions that buildFactoryPresets() calls in turn. They share
 * nothing but the caller's list, which they extend without clearing, so swapping two calls or
 * inserting a preset shifts the program position of what follows.
 */
#pragma once

#include "PresetData.h"

#include <vector>

namespace talmo::presetlib
{

// Each appends its category's presets in program order.
void addHardTechno(std::vector<PresetData>& list);
void addSchranz(std::vector<PresetData>& list);
void addIndustrial(std::vector<PresetData>& list);
void addRumble(std::vector<PresetData>& list);
void addPeakTime(std::vector<PresetData>& list);
void addAcid(std::vector<PresetData>& list);
void addBerlin(std::vector<PresetData>& list);
void addMinimal(std::vector<PresetData>& list);
void addDetroit(std::vector<PresetData>& list);
void addHardgroove(std::vector<PresetData>& list);
void addGabber(std::vector<PresetData>& list);
void addMelodic(std::vector<PresetData>& list);
void addLofi(std::vector<PresetData>& list);

} // namespace talmo::presetlib
