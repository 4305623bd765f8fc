#pragma once

// A factory preset's values as the engine's parameters.
#include "FactoryPresets.h"
#include "Params.h"

namespace talmo::test
{

inline Params paramsOf(const PresetData& preset)
{
    return Params::from([&](const char* id) {
        const auto it = preset.values.find(id);
        return it != preset.values.end() ? it->second : 0.0f;
    });
}

} // namespace talmo::test
