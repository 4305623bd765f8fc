#pragma once

#include "Params.h"

#include <map>
#include <string>
#include <vector>

namespace talmo::match
{

/** The parameters the search moves: the three layers' shapes and levels, overdrive, dirt, rumble, delay,
    EQ, compressor and limiter. Each is a coordinate in [0, 1] along the parameter's own skewed range,
    so that a step means as much anywhere in it and no point leaves the range. The rest of a sound (modes,
    switches, pans, widener, master) stays as the start gives it. */
class SearchSpace
{
public:
    SearchSpace();

    size_t size() const { return rows.size(); }
    const std::vector<const ParamDef*>& parameters() const { return rows; }

    /** The coordinates of a sound. */
    std::vector<double> coordinates(const Params& sound) const;

    /** The sound with the coordinates written over it (clamped to [0, 1]). */
    Params apply(Params sound, const std::vector<double>& x) const;

    /** Index of a parameter in the coordinates, or -1. */
    int indexOf(const char* id) const;

    static double toCoordinate(const ParamDef& row, float plain);
    static float toPlain(const ParamDef& row, double coordinate);

private:
    std::vector<const ParamDef*> rows;
};

/** A row's plain value as the record holds it. */
float valueOf(const Params& sound, const ParamDef& row);

/** Every row's plain value by ID, as a preset holds them. */
std::map<std::string, float> valuesOf(const Params& sound);

/** The record a preset's values give (a missing ID: the table default). */
Params paramsOf(const std::map<std::string, float>& values);

} // namespace talmo::match
