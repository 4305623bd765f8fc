/*
 * Supplies the two ends of building a preset: a builder filled with table defaults, and the step
 * that turns a finished builder into a list entry.
 */
#include "PresetLibrary.h"

#include "ParamTable.h"

namespace talmo::presetlib
{

B defaults()
{
    B b;
    for (const auto& row : allParams())
        b.s(row.id, row.defaultValue);
    return b;
}

void add(std::vector<PresetData>& list, const std::string& category, const std::string& name, const B& builder)
{
    PresetData p;
    p.category = category;
    p.name = name;
    // Copies the map, so the caller's builder can change afterwards without touching the stored
    // preset.
    p.values = builder.values;
    p.isUser = false;
    list.push_back(std::move(p));
}

} // namespace talmo::presetlib
