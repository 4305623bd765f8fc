#pragma once

#include "PresetData.h"

#include <vector>

namespace talmo
{

/** The 100 factory presets in program order. */
std::vector<PresetData> buildFactoryPresets();

} // namespace talmo
