#pragma once

#include "ParamTable.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace talmo
{

/** One complete sound setting in plain parameter units. */
struct Params
{
    struct Layer
    {
        float tune = 0, penv = 0, ptime = 0, decay = 0, drive = 0, phase = 0, vol = 0, pan = 0, color = 0;
        bool mute = false, solo = false;
    };

    bool fixedNote = true;
    std::array<Layer, 3> layers {};
    int32_t odMode = 0;
    float odDrive = 0;
    float odTone = 0.6f;
    float odMix = 0;
    bool odClip = false;
    float rbDecay = 0.5f;
    float rbLowpass = 180;
    float rbDuck = 0.7f;
    float rbAmount = 0;
    float bcCrush = 0;
    float bcRate = 48000;
    float bcCutoff = 20000;
    float bcReso = 0.1f;
    bool bcSoftclip = false;
    float stWidth = 0;
    float stTime = 250;
    float stFeedback = 0.3f;
    float stWet = 0;
    float eqLow = 0; // the four EQ gains stay contiguous, in band order
    float eqLowMid = 0;
    float eqHighMid = 0;
    float eqHigh = 0;
    float cpThresh = -10;
    float cpRatio = 3;
    float cpAttack = 8;
    float cpRelease = 120;
    float cpMakeup = 0;
    float lmCeiling = -0.3f;
    float lmRelease = 60;
    float lmDrive = 0;
    bool lmSoftclip = true;
    float master = 0;

    using Source = std::function<float(const char*)>;

    /** Fills a record from a source of plain values by identifier, asking for the table's identifiers only.
        An empty source throws std::bad_function_call. */
    static Params from(const Source& source);

    /** The record before any row is stored: every layer field at its fallback, which the fields without a
        row of their own (layer 1 and 2 colour, layer 3 pitch envelope and time) keep. */
    static Params withFallbacks();

    /** Stores a row's plain value in the field the row names: a switch is on above 0.5, a choice rounds to
        its index. Allocates nothing and handles no strings: the audio thread fills its snapshot this way. */
    void set(const ParamDef& row, float value)
    {
        auto* field = reinterpret_cast<unsigned char*>(this) + row.field;
        switch (row.kind)
        {
            case ParamKind::Float:
                *reinterpret_cast<float*>(field) = value;
                break;
            case ParamKind::Bool:
                *reinterpret_cast<bool*>(field) = value > 0.5f;
                break;
            case ParamKind::Choice:
                *reinterpret_cast<int32_t*>(field) = static_cast<int32_t>(std::lround(value));
                break;
        }
    }

    /** The record that the table defaults give. */
    static Params defaults();
};

static_assert(std::is_standard_layout_v<Params> && std::is_standard_layout_v<Params::Layer>,
              "the table's field offsets need a standard-layout record");

/** A note-on to be played at a sample offset of the block. */
struct MidiHit
{
    int32_t offset = 0;
    int32_t note = 36;
};

} // namespace talmo
