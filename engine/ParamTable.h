#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talmo
{

enum class ParamKind : int
{
    Float = 0,
    Choice = 1,
    Bool = 2
};

enum class ParamUnit : int
{
    Percent = 0,
    Hertz = 1,
    Semitones = 2,
    Milliseconds = 3,
    Seconds = 4,
    Degrees = 5,
    Decibels = 6,
    Pan = 7,
    Bits = 8,
    Ratio = 9,
    None = 10
};

/** One row of the parameter table: plain data with static lifetime. */
struct ParamDef
{
    const char* id;
    const char* name;
    ParamKind kind;
    float minValue;
    float maxValue;
    float defaultValue; // Choice: default index; Bool: 1 = on
    float skew;         // of the normalised range, 1 = linear
    ParamUnit unit;
    const char* choices; // "|"-separated, Choice rows only
    uint16_t field;      // byte offset in talmo::Params of the value: a float, for Bool a bool, for Choice an int32_t
};

/** The one parameter table, 62 rows in registration order. Built once, never changed. */
const std::vector<ParamDef>& allParams();

/** Row index of an identifier (exact comparison), or -1. */
int paramIndex(const char* id);

/** The row of an identifier, or null. */
const ParamDef* findParam(const char* id);

/** Plain value to display text for a Float row. */
std::string formatParamValue(const ParamDef& row, float value);

} // namespace talmo
