#pragma once

#include <map>
#include <string>

namespace talmo
{

/** A preset: category label, name and plain values keyed by parameter ID. */
struct PresetData
{
    std::string category;
    std::string name;
    std::map<std::string, float> values; // ordered by byte-wise ID comparison
    bool isUser = false;

    /** "CATEGORY / NAME", or the bare name when there is no category. */
    std::string displayName() const { return category.empty() ? name : category + " / " + name; }
};

} // namespace talmo
