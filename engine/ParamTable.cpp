/*
 * Describes the user-adjustable parameters as one static table and turns their values into display
 * text. Each row ties a text id to its range, default, unit and the byte offset of its field in
 * Params, plus the engine stage it feeds. The table is copied once into a vector, and the lookups
 * by id and index work on that copy, so an index, a row pointer and the table order agree with one
 * another. Formatting takes a row and a raw value in the row's own scale, picks the text by the
 * row's unit, and neither clamps the value nor reads Params.
 */
#include "ParamTable.h"

#include "Params.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace talmo
{

namespace
{
// One-letter names keep each table row on one line; they stay inside the unnamed namespace, so
// they cannot clash with other sources.
constexpr ParamKind F = ParamKind::Float;
constexpr ParamKind C = ParamKind::Choice;
constexpr ParamKind B = ParamKind::Bool;

using U = ParamUnit;
using S = ParamStage; // the stage column, short so that a row stays one line
// A row carries exactly one of these tags. The order here is chain order, whereas the table lists
// the rumble rows before the dirt rows, so a stage must be taken from the tag and not from a row's
// position.
constexpr S V = S::voices, OD = S::overdrive, BC = S::dirt, RB = S::rumble, WD = S::widener, DL = S::delay,
            EQ = S::equaliser, CP = S::compressor, LM = S::limiter;
using P = Params;
using L = Params::Layer;

constexpr uint16_t at(size_t offset)
{
    // The field column is 16 bits wide, so Params has to stay below 65536 bytes; a larger offset
    // would lose its high bits in this cast without a diagnostic.
    return static_cast<uint16_t>(offset);
}

/** The offset in Params of a field of layer k (0-2), given its offset in Params::Layer. */
constexpr uint16_t layer(size_t k, size_t fieldOffset)
{
    // The layers must lie back to back in Params, since whole layers are skipped by sizeof(L),
    // padding included. For l2_tune, k is 1: the start of the layers, plus one layer, plus the
    // offset of tune within a layer.
    return at(offsetof(P, layers) + k * sizeof(L) + fieldOffset);
}

// A row's position is its parameter index, so a row inserted in the middle shifts the index of
// every later one, and with it the order of the engine's BlockKey. Ranges and defaults are in the
// stored scale: percent rows run on fractions such as 0 to 1, pitch times are milliseconds, decays
// are seconds, and the layer volumes are linear gains although their unit is decibels. Choice
// names are separated by bars and numbered from 0, so the maximum is one less than their count:
// four names, maximum 3. lm_drive is tagged with the compressor, despite its id.
const ParamDef kTable[] = {
    // id             name                  kind  min     max      default  skew  unit           choices  field  stage
    { "fixed_note",  "Fixed Note",          B,    0.f,    1.f,     1.f,     1.f,  U::None,         nullptr, at(offsetof(P, fixedNote)), V },
    { "l1_tune",     "L1 Tune",             F,    30.f,   90.f,    48.f,    1.f,  U::Hertz,        nullptr, layer(0, offsetof(L, tune)), V },
    { "l1_penv",     "L1 Pitch Env",        F,    0.f,    48.f,    24.f,    1.f,  U::Semitones,    nullptr, layer(0, offsetof(L, penv)), V },
    { "l1_ptime",    "L1 Pitch Time",       F,    4.f,    150.f,   32.f,    0.5f, U::Milliseconds, nullptr, layer(0, offsetof(L, ptime)), V },
    { "l1_decay",    "L1 Decay",            F,    0.08f,  2.5f,    0.55f,   0.5f, U::Seconds,      nullptr, layer(0, offsetof(L, decay)), V },
    { "l1_drive",    "L1 Overdrive",        F,    0.f,    1.f,     0.25f,   1.f,  U::Percent,      nullptr, layer(0, offsetof(L, drive)), V },
    { "l1_phase",    "L1 Phase",            F,    0.f,    360.f,   90.f,    1.f,  U::Degrees,      nullptr, layer(0, offsetof(L, phase)), V },
    { "l1_vol",      "L1 Volume",           F,    0.f,    1.25f,   0.85f,   1.f,  U::Decibels,     nullptr, layer(0, offsetof(L, vol)), V },
    { "l1_pan",      "L1 Pan",              F,    -1.f,   1.f,     0.f,     1.f,  U::Pan,          nullptr, layer(0, offsetof(L, pan)), V },
    { "l1_mute",     "L1 Mute",             B,    0.f,    1.f,     0.f,     1.f,  U::None,         nullptr, layer(0, offsetof(L, mute)), V },
    { "l1_solo",     "L1 Solo",             B,    0.f,    1.f,     0.f,     1.f,  U::None,         nullptr, layer(0, offsetof(L, solo)), V },
    { "l2_tune",     "L2 Tune",             F,    60.f,   420.f,   150.f,   0.6f, U::Hertz,        nullptr, layer(1, offsetof(L, tune)), V },
    { "l2_penv",     "L2 Pitch Env",        F,    0.f,    48.f,    30.f,    1.f,  U::Semitones,    nullptr, layer(1, offsetof(L, penv)), V },
    { "l2_ptime",    "L2 Pitch Time",       F,    2.f,    60.f,    9.f,     0.5f, U::Milliseconds, nullptr, layer(1, offsetof(L, ptime)), V },
    { "l2_decay",    "L2 Decay",            F,    0.01f,  0.6f,    0.09f,   0.5f, U::Seconds,      nullptr, layer(1, offsetof(L, decay)), V },
    { "l2_drive",    "L2 Overdrive",        F,    0.f,    1.f,     0.35f,   1.f,  U::Percent,      nullptr, layer(1, offsetof(L, drive)), V },
    { "l2_phase",    "L2 Phase",            F,    0.f,    360.f,   0.f,     1.f,  U::Degrees,      nullptr, layer(1, offsetof(L, phase)), V },
    { "l2_vol",      "L2 Volume",           F,    0.f,    1.25f,   0.55f,   1.f,  U::Decibels,     nullptr, layer(1, offsetof(L, vol)), V },
    { "l2_pan",      "L2 Pan",              F,    -1.f,   1.f,     0.f,     1.f,  U::Pan,          nullptr, layer(1, offsetof(L, pan)), V },
    { "l2_mute",     "L2 Mute",             B,    0.f,    1.f,     0.f,     1.f,  U::None,         nullptr, layer(1, offsetof(L, mute)), V },
    { "l2_solo",     "L2 Solo",             B,    0.f,    1.f,     0.f,     1.f,  U::None,         nullptr, layer(1, offsetof(L, solo)), V },
    { "l3_tune",     "L3 Tune",             F,    800.f,  12000.f, 3500.f,  0.4f, U::Hertz,        nullptr, layer(2, offsetof(L, tune)), V },
    { "l3_decay",    "L3 Decay",            F,    0.002f, 0.12f,   0.012f,  0.5f, U::Seconds,      nullptr, layer(2, offsetof(L, decay)), V },
    { "l3_color",    "L3 Color",            F,    0.f,    1.f,     0.45f,   1.f,  U::Percent,      nullptr, layer(2, offsetof(L, color)), V },
    { "l3_drive",    "L3 Overdrive",        F,    0.f,    1.f,     0.2f,    1.f,  U::Percent,      nullptr, layer(2, offsetof(L, drive)), V },
    { "l3_phase",    "L3 Phase",            F,    0.f,    360.f,   0.f,     1.f,  U::Degrees,      nullptr, layer(2, offsetof(L, phase)), V },
    { "l3_vol",      "L3 Volume",           F,    0.f,    1.25f,   0.35f,   1.f,  U::Decibels,     nullptr, layer(2, offsetof(L, vol)), V },
    { "l3_pan",      "L3 Pan",              F,    -1.f,   1.f,     0.f,     1.f,  U::Pan,          nullptr, layer(2, offsetof(L, pan)), V },
    { "l3_mute",     "L3 Mute",             B,    0.f,    1.f,     0.f,     1.f,  U::None,         nullptr, layer(2, offsetof(L, mute)), V },
    { "l3_solo",     "L3 Solo",             B,    0.f,    1.f,     0.f,     1.f,  U::None,         nullptr, layer(2, offsetof(L, solo)), V },
    { "od_mode",     "OD Mode",             C,    0.f,    3.f,     0.f,     1.f,  U::None,         "TUBE|DIODE|GERMANIUM|FUZZ", at(offsetof(P, odMode)), OD },
    { "od_drive",    "OD Drive",            F,    0.f,    1.f,     0.3f,    1.f,  U::Percent,      nullptr, at(offsetof(P, odDrive)), OD },
    { "od_tone",     "OD Tone",             F,    0.f,    1.f,     0.6f,    1.f,  U::Percent,      nullptr, at(offsetof(P, odTone)), OD },
    { "od_mix",      "OD Mix",              F,    0.f,    1.f,     0.5f,    1.f,  U::Percent,      nullptr, at(offsetof(P, odMix)), OD },
    { "od_clip",     "OD Clipping",         B,    0.f,    1.f,     0.f,     1.f,  U::None,         nullptr, at(offsetof(P, odClip)), OD },
    { "rb_decay",    "Rumble Decay",        F,    0.f,    1.f,     0.55f,   1.f,  U::Percent,      nullptr, at(offsetof(P, rbDecay)), RB },
    { "rb_lowpass",  "Rumble Low Pass",     F,    40.f,   1200.f,  180.f,   0.4f, U::Hertz,        nullptr, at(offsetof(P, rbLowpass)), RB },
    { "rb_duck",     "Rumble Duck",         F,    0.f,    1.f,     0.7f,    1.f,  U::Percent,      nullptr, at(offsetof(P, rbDuck)), RB },
    { "rb_amount",   "Rumble Amount",       F,    0.f,    1.f,     0.f,     1.f,  U::Percent,      nullptr, at(offsetof(P, rbAmount)), RB },
    { "bc_crush",    "Crush",               F,    0.f,    1.f,     0.f,     1.f,  U::Bits,         nullptr, at(offsetof(P, bcCrush)), BC },
    { "bc_rate",     "Sample Rate",         F,    1000.f, 48000.f, 48000.f, 0.4f, U::Hertz,        nullptr, at(offsetof(P, bcRate)), BC },
    { "bc_cutoff",   "Dirt Cutoff",         F,    80.f,   20000.f, 20000.f, 0.3f, U::Hertz,        nullptr, at(offsetof(P, bcCutoff)), BC },
    { "bc_reso",     "Dirt Resonance",      F,    0.f,    1.f,     0.1f,    1.f,  U::Percent,      nullptr, at(offsetof(P, bcReso)), BC },
    { "bc_softclip", "Dirt Soft Clip",      B,    0.f,    1.f,     0.f,     1.f,  U::None,         nullptr, at(offsetof(P, bcSoftclip)), BC },
    { "st_width",    "Widener",             F,    0.f,    1.f,     0.15f,   1.f,  U::Percent,      nullptr, at(offsetof(P, stWidth)), WD },
    { "st_time",     "Delay Time",          F,    10.f,   1000.f,  250.f,   0.5f, U::Milliseconds, nullptr, at(offsetof(P, stTime)), DL },
    { "st_feedback", "Delay Feedback",      F,    0.f,    0.92f,   0.3f,    1.f,  U::Percent,      nullptr, at(offsetof(P, stFeedback)), DL },
    { "st_wet",      "Delay Wet",           F,    0.f,    1.f,     0.f,     1.f,  U::Percent,      nullptr, at(offsetof(P, stWet)), DL },
    { "eq_low",      "EQ Low",              F,    -12.f,  12.f,    0.f,     1.f,  U::Decibels,     nullptr, at(offsetof(P, eqLow)), EQ },
    { "eq_lowmid",   "EQ Low-Mid",          F,    -12.f,  12.f,    0.f,     1.f,  U::Decibels,     nullptr, at(offsetof(P, eqLowMid)), EQ },
    { "eq_highmid",  "EQ High-Mid",         F,    -12.f,  12.f,    0.f,     1.f,  U::Decibels,     nullptr, at(offsetof(P, eqHighMid)), EQ },
    { "eq_high",     "EQ High",             F,    -12.f,  12.f,    0.f,     1.f,  U::Decibels,     nullptr, at(offsetof(P, eqHigh)), EQ },
    { "cp_thresh",   "Comp Threshold",      F,    -40.f,  0.f,     -10.f,   1.f,  U::Decibels,     nullptr, at(offsetof(P, cpThresh)), CP },
    { "cp_ratio",    "Comp Ratio",          F,    1.f,    20.f,    3.f,     0.5f, U::Ratio,        nullptr, at(offsetof(P, cpRatio)), CP },
    { "cp_attack",   "Comp Attack",         F,    0.1f,   100.f,   8.f,     0.4f, U::Milliseconds, nullptr, at(offsetof(P, cpAttack)), CP },
    { "cp_release",  "Comp Release",        F,    10.f,   1000.f,  120.f,   0.4f, U::Milliseconds, nullptr, at(offsetof(P, cpRelease)), CP },
    { "cp_makeup",   "Comp Makeup",         F,    0.f,    24.f,    2.f,     1.f,  U::Decibels,     nullptr, at(offsetof(P, cpMakeup)), CP },
    { "lm_ceiling",  "Limiter Ceiling",     F,    -12.f,  0.f,     -0.3f,   1.f,  U::Decibels,     nullptr, at(offsetof(P, lmCeiling)), LM },
    { "lm_release",  "Limiter Release",     F,    1.f,    500.f,   60.f,    0.4f, U::Milliseconds, nullptr, at(offsetof(P, lmRelease)), LM },
    { "lm_drive",    "Limiter Drive",       F,    0.f,    24.f,    3.f,     1.f,  U::Decibels,     nullptr, at(offsetof(P, lmDrive)), CP },
    { "lm_softclip", "Limiter Soft Clip",   B,    0.f,    1.f,     1.f,     1.f,  U::None,         nullptr, at(offsetof(P, lmSoftclip)), LM },
    { "master",      "Master Output",       F,    -24.f,  6.f,     -1.f,    1.f,  U::Decibels,     nullptr, at(offsetof(P, master)), LM },
};

// Arrays such as the engine's BlockKey are sized from kParamCount, so adding or removing a row
// without changing the count must stop the build.
static_assert(std::size(kTable) == kParamCount, "kParamCount counts the table's rows");

long roundHalfAway(float v)
{
    // Halves go away from zero whatever the current rounding mode: 2.5 gives 3 and -2.5 gives -3,
    // so left and right pan positions round symmetrically.
    return std::lround(v);
}

std::string fixed(double v, int decimals)
{
    char buf[64];
    // The size limit makes snprintf cut an overlong number short instead of writing past the
    // buffer. The decimal separator follows the C locale in force.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string integer(float v)
{
    // Going through a whole number means a small negative value prints as 0, not as -0.
    return std::to_string(roundHalfAway(v));
}
} // namespace

const std::vector<ParamDef>& allParams()
{
    // Built on the first call, which allocates; C++ makes that initialisation safe when several
    // threads arrive at once. The vector is const and never resized, so references and pointers
    // into it stay valid while the program runs.
    static const std::vector<ParamDef> table(std::begin(kTable), std::end(kTable));
    return table;
}

int paramIndex(const char* id)
{
    // A linear search with an exact, case-sensitive comparison; id must be a valid terminated
    // string, and if two rows shared an id the first would win.
    const auto& table = allParams();
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].id, id) == 0)
            return static_cast<int>(i);
    // No row has this id. Callers must test for -1 before using the result as an index.
    return -1;
}

const ParamDef* findParam(const char* id)
{
    const int i = paramIndex(id);
    // The -1 has to be caught before the cast, which would turn it into a huge index. The pointer
    // refers to the shared table, so the caller must not free it.
    return i < 0 ? nullptr : &allParams()[static_cast<size_t>(i)];
}

std::string formatParamValue(const ParamDef& row, float value)
{
    switch (row.unit)
    {
        case U::Percent:
            // Percent rows store fractions: 0.55 reads "55 %".
            return integer(value * 100.0f) + " %";
        case U::Hertz:
            // The unit is chosen before rounding: 3500 reads "3.50 kHz", while 999.6 still takes
            // the branch below and reads "1000 Hz".
            if (value >= 1000.0f)
                return fixed(value / 1000.0f, 2) + " kHz";
            return integer(value) + " Hz";
        case U::Semitones:
            // The plus sign is fixed text, which suits the pitch envelope rows because their range
            // starts at 0.
            return "+" + fixed(value, 1) + " st";
        case U::Milliseconds:
            // Short times keep a decimal, or the lowest compressor attack of 0.1 ms would read as
            // 0 ms.
            if (value < 10.0f)
                return fixed(value, 1) + " ms";
            return integer(value) + " ms";
        case U::Seconds:
            // Below one second the value is shown in milliseconds: a decay of 0.012 reads "12 ms",
            // and 2.5 reads "2.50 s".
            if (value < 1.0f)
                return integer(value * 1000.0f) + " ms";
            return fixed(value, 2) + " s";
        case U::Degrees:
            // The two escaped bytes are the degree sign in UTF-8, so the text must be displayed as
            // UTF-8.
            return integer(value) + "\xC2\xB0";
        case U::Decibels:
            // The id decides the scale here, since the unit is the same for both kinds of row: ids
            // containing "_vol" hold linear gains that need converting, the others already hold
            // decibels. A new row's id has to follow this split.
            if (std::strstr(row.id, "_vol") != nullptr)
            {
                // Keeps zero away from the logarithm. The limit of 0.001 is -60 dB, so that is the
                // lowest number shown.
                if (value < 0.001f)
                    return "-inf dB";
                // A gain of 0.85 gives 20 x log10(0.85), about -1.41, and reads "-1.4 dB". Gains
                // above 1 get no plus sign here.
                return fixed(20.0 * std::log10(static_cast<double>(value)), 1) + " dB";
            }
            // The threshold matches the single decimal: 0.04 reads "0.0 dB" rather than "+0.0 dB",
            // while 2 reads "+2.0 dB".
            return (value > 0.05f ? "+" : "") + fixed(value, 1) + " dB";
        case U::Pan:
        {
            // Rounding comes before the sign test, so positions within half a percent of the
            // middle read "C" and never "L0" or "R0".
            const long p = roundHalfAway(value * 100.0f);
            if (p == 0)
                return "C";
            // The sign becomes the letter, so the number is negated on the left: -0.25 reads
            // "L25".
            return p < 0 ? "L" + std::to_string(-p) : "R" + std::to_string(p);
        }
        case U::Bits:
            // The lowest end of the range reads as off instead of as a bit depth.
            if (value < 0.001f)
                return "OFF";
            // Runs from 24 bits downwards as the value rises: 0.5 gives 24 - 10.5, so "13.5 bit",
            // and 1 gives "3.0 bit".
            return fixed(24.0f - 21.0f * value, 1) + " bit";
        case U::Ratio:
            return fixed(value, 1) + ":1";
        case U::None:
            break;
    }
    // Reached by rows without a unit, the switches and the choice row included: a switch that is
    // on reads "1.00", and choice names are not looked up here.
    return fixed(value, 2);
}

} // namespace talmo
