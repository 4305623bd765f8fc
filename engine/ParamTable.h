#pragma once

#include <cstddef>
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

/** The part of the engine whose per-block values a parameter feeds (the voices counting as one): a change of
    the parameter recomputes that part alone. */
enum class ParamStage : uint8_t
{
    voices,
    overdrive,
    dirt,
    rumble,
    widener,
    delay,
    equaliser,
    compressor,
    limiter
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
    ParamStage stage;
};

/** The number of rows, checked against the table where it is defined. */
constexpr size_t kParamCount = 62;

/** The one parameter table, kParamCount rows in registration order. Built once, never changed. */
const std::vector<ParamDef>& allParams();

/** Row index of an identifier (exact comparison), or -1. */
int paramIndex(const char* id);

/** The row of an identifier, or null. */
const ParamDef* findParam(const char* id);

/** Plain value to display text for a Float row. */
std::string formatParamValue(const ParamDef& row, float value);

} // namespace talmo
