#pragma once

#include "PresetData.h"

#include <map>
#include <string>
#include <vector>

namespace talmo::presetlib
{

/** Value-map builder: s() sets one entry and returns the builder, so calls chain. */
struct B
{
    std::map<std::string, float> values;

    B& s(const std::string& id, float value)
    {
        values[id] = value;
        return *this;
    }
};

/** Every parameter at its table default. */
B defaults();

// Category bases: defaults() with the category's sound set on top. Each call builds a fresh builder.
B hardTechno();
B schranz();
B industrial();
B rumbleKick();
B peakTime();
B acid();
B berlin();
B minimal();
B detroit();
B hardgroove();
B gabber();
B melodic();
B lofi();

/** Appends a factory preset holding a copy of the builder's values. */
void add(std::vector<PresetData>& list, const std::string& category, const std::string& name, const B& builder);

} // namespace talmo::presetlib
