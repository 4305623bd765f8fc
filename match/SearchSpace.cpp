/*
 * Translates between a Params record, the coordinate vector a search moves, and the ID-to-value
 * map of a preset. The constructor looks up the table row of each listed ID, and the rows' order
 * is then the order of the coordinates in every vector. Reading goes through valueOf and
 * toCoordinate, writing through toPlain and Params::set, so a sound passed through apply keeps
 * whatever the list leaves out.
 */
#include "SearchSpace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace talmo::match
{

namespace
{
// The position here is the coordinate's index, and the length is the dimension of the search.
// Reordering changes the meaning of stored coordinate vectors.
constexpr const char* kSearched[] = {
    "l1_tune",   "l1_penv",    "l1_ptime",   "l1_decay",   "l1_drive",  "l1_phase", "l1_vol",
    "l2_tune",   "l2_penv",    "l2_ptime",   "l2_decay",   "l2_drive",  "l2_vol",
    "l3_tune",   "l3_decay",   "l3_color",   "l3_drive",   "l3_vol",
    "od_drive",  "od_tone",    "od_mix",
    "bc_crush",  "bc_rate",    "bc_cutoff",  "bc_reso",
    "rb_amount", "rb_decay",   "rb_lowpass",
    "eq_low",    "eq_lowmid",  "eq_highmid", "eq_high",
    "cp_thresh", "cp_ratio",   "cp_attack",  "cp_release", "cp_makeup",
    "st_wet",    "st_time",    "st_feedback",
    "lm_drive",  "lm_ceiling",
};
} // namespace

SearchSpace::SearchSpace()
{
    for (const char* id : kSearched)
        rows.push_back(findParam(id));
}

// Inverse of toPlain within the range. For a range of 0 to 100 and a skew of 0.5, plain 25 gives
// 0.25 ^ 0.5 = 0.5, and toPlain(0.5) gives 0.5 ^ 2 = 0.25, so 25 again.
double SearchSpace::toCoordinate(const ParamDef& row, float plain)
{
    const double span = row.maxValue - row.minValue;
    const double linear = std::clamp((plain - row.minValue) / span, 0.0, 1.0);
    return row.skew == 1.0f ? linear : std::pow(linear, static_cast<double>(row.skew));
}

float SearchSpace::toPlain(const ParamDef& row, double coordinate)
{
    const double x = std::clamp(coordinate, 0.0, 1.0);
    const double linear = row.skew == 1.0f ? x : std::pow(x, 1.0 / row.skew);
    // Clamped again because rounding to float can land just past a limit.
    return std::clamp(static_cast<float>(row.minValue + linear * (row.maxValue - row.minValue)), row.minValue,
                      row.maxValue);
}

std::vector<double> SearchSpace::coordinates(const Params& sound) const
{
    std::vector<double> x;
    for (const auto* row : rows)
        x.push_back(toCoordinate(*row, valueOf(sound, *row)));
    return x;
}

Params SearchSpace::apply(Params sound, const std::vector<double>& x) const
{
    // A vector shorter than the rows leaves the remaining parameters as they were.
    for (size_t i = 0; i < rows.size() && i < x.size(); ++i)
        sound.set(*rows[i], toPlain(*rows[i], x[i]));
    return sound;
}

int SearchSpace::indexOf(const char* id) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (std::strcmp(rows[i]->id, id) == 0)
            return static_cast<int>(i);
    return -1;
}

float valueOf(const Params& sound, const ParamDef& row)
{
    // row.field is a byte offset into Params, and row.kind must name the member's real type, since
    // the cast below trusts it.
    const auto* field = reinterpret_cast<const unsigned char*>(&sound) + row.field;
    switch (row.kind)
    {
        case ParamKind::Float:
            return *reinterpret_cast<const float*>(field);
        case ParamKind::Bool:
            return *reinterpret_cast<const bool*>(field) ? 1.0f : 0.0f;
        case ParamKind::Choice:
            return static_cast<float>(*reinterpret_cast<const int32_t*>(field));
    }
    return 0;
}

std::map<std::string, float> valuesOf(const Params& sound)
{
    std::map<std::string, float> values;
    for (const auto& row : allParams())
        values[row.id] = valueOf(sound, row);
    return values;
}

Params paramsOf(const std::map<std::string, float>& values)
{
    // Params::from asks for values by ID, so a map entry it does not ask for is ignored.
    return Params::from([&](const char* id) {
        const auto it = values.find(id);
        return it != values.end() ? it->second : findParam(id)->defaultValue;
    });
}

} // namespace talmo::match
