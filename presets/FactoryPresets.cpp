#include "FactoryPresets.h"

#include "ParamTable.h"

namespace talmo
{

// Placeholder until the library data lands: 100 copies of the table defaults.
std::vector<PresetData> buildFactoryPresets()
{
    std::vector<PresetData> list;
    list.reserve(100);
    for (int i = 0; i < 100; ++i)
    {
        PresetData p;
        p.category = "HARD TECHNO";
        p.name = "PRESET " + std::to_string(i);
        for (const auto& row : allParams())
            p.values[row.id] = row.defaultValue;
        list.push_back(std::move(p));
    }
    return list;
}

} // namespace talmo
