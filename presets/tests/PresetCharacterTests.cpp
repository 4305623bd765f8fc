// Names promise a character: each listed preset must measure that way against its category base.

#include "FactoryPresets.h"
#include "FactoryTable.h"
#include "PresetRender.h"
#include "ReferenceFigures.h"

#include <gtest/gtest.h>

using namespace talmo;
using namespace talmo::render;

namespace
{
// Smallest change that counts as audible for each trait.
constexpr float kLengthStep = 1.15f;   // 15 % longer or shorter
constexpr float kCentroidStep = 1.1f;  // 10 % brighter or darker
// Added instead of multiplied, because a share cannot exceed 1: a base of 0.95 could never grow by
// a factor of 1.1, but it can reach 0.955.
constexpr float kLowShareStep = 0.005f;
// Decibels are logarithmic, so this step is added as well. Half a decibel is about 6 % in
// amplitude.
constexpr float kLevelStepDb = 0.5f;
// About 26 % in amplitude. The tail figure is relative to the start of the kick, so a change in
// overall level alone does not move it.
constexpr float kTailStepDb = 2.0f;

// The order must match the texts in traitName(), which uses the enumerator's value as an index.
enum Trait
{
    Longer,     // the tail rings on (to -60 dB) or stands louder after the kick: rumble, echoes
    LongerBody, // the kick itself (to -20 dB) lasts longer
    Shorter,    // the kick itself is shorter
    Brighter,
    Darker,
    MoreLow,
    Louder,
    Quieter
};

// The name must equal a factory name exactly, as it is the key for the lookup. A preset with
// several traits has to show all of them.
struct Character
{
    const char* name;
    std::vector<Trait> traits;
};

// clang-format off
const std::vector<Character> kCharacters = {
    { "BUNKER PRESSURE", { Longer, LongerBody } },
    { "STEEL TOE", { Brighter } },
    { "TUNNEL VISION", { Longer } },
    { "FAST FORWARD 150", { Shorter } },
    { "CONCRETE FLOOR", { Darker } },
    { "METAL TOOL", { Brighter } },
    { "HAMBURG NIGHTS", { Longer } },
    { "SHOCK THERAPY", { Brighter } },
    { "RAW CUTTER", { Brighter } },
    { "TOOL TIME 155", { Shorter } },
    { "CHAINSAW KICK", { Brighter } },
    { "RUSTED PIPE", { Darker } },
    { "PRESS MACHINE", { LongerBody } },
    { "SPARK GENERATOR", { Brighter } },
    { "BLACK SMOKE", { Darker } },
    { "IRON LUNG", { Longer } },
    { "POWER STATION", { LongerBody, Louder } },
    { "SUBTERRANEAN", { Darker, MoreLow } },
    { "THUNDER ROLL", { Longer } },
    { "CAVE SYSTEM", { Longer } },
    { "TECTONIC", { Darker, MoreLow } },
    { "FOGGY BASEMENT", { Longer } },
    { "ROLLING STOCK", { Shorter } },
    { "DIRTY RUMBLE", { Brighter } },
    { "MAXIMUM LOW END", { MoreLow } },
    { "HANDS UP", { Brighter } },
    { "LASER ROOM", { Longer } },
    { "BIG ROOM WEIGHT", { LongerBody, MoreLow } },
    { "DROP ZONE", { Louder } },
    { "STROBE", { Shorter, Brighter } },
    { "CLOSING TIME", { LongerBody } },
    { "ARENA", { Longer } },
    { "ACID RAIN", { Longer } },
    { "TOXIC", { Brighter } },
    { "SILVER BOX", { Brighter } },
    { "TAL AFTER", { Longer } },
    { "VAULT DOOR", { Longer } },
    { "DARK ROOM", { Darker } },
    { "U-BAHN", { Longer } },
    { "LONG NIGHT", { LongerBody } },
    { "MICRO KICK", { Shorter } },
    { "ROUND BUMP", { MoreLow } },
    { "CLICKY", { Brighter } },
    { "SHORT AND SWEET", { Shorter } },
    { "GHOST KICK", { Quieter } },
    { "DUB CHAMBER", { Longer } },
    { "WARM VINYL", { Darker } },
    { "DEEP SPACE", { LongerBody } },
    { "LOOP CUTTER", { Brighter } },
    { "DRIVE TIME", { Louder } },
    { "SWING MACHINE", { Longer } },
    { "THUNDERDOME", { LongerBody } },
    { "HAKKUH", { Louder } },
    { "TERROR", { Shorter, Louder } },
    { "MAINSTREAM HARDCORE", { Longer } },
    { "AFTERHOUR", { LongerBody } },
    { "DEAD MAN TAL", { Darker } },
    { "VELVET", { Darker } },
    { "HORIZON", { Longer } },
    { "TAL FOREVER", { Longer } },
    { "8 BIT BOMB", { Brighter } },
    { "LAST TAL", { Darker } },
};
// clang-format on

const char* traitName(Trait t)
{
    static const char* names[] = { "longer in its tail", "longer in its body", "shorter", "brighter", "darker",
                                   "with more low end", "louder", "quieter" };
    return names[t];
}

// Compares with inclusive limits, so a figure exactly one step away from the base counts.
bool has(Trait t, const KickFigures& f, const KickFigures& base)
{
    switch (t)
    {
        // Either sign is enough. Echoes may leave the length nearly unchanged yet raise the level
        // after the kick, for example from -30 to -28 dB.
        case Longer: return f.lengthMs >= base.lengthMs * kLengthStep || f.tailDb >= base.tailDb + kTailStepDb;
        case LongerBody: return f.bodyMs >= base.bodyMs * kLengthStep;
        // The factor is on the preset's side, which makes this the mirror of LongerBody: for a
        // base body of 200 ms, longer means at least 230 ms and shorter at most about 174 ms.
        case Shorter: return f.bodyMs * kLengthStep <= base.bodyMs;
        case Brighter: return f.centroidHz >= base.centroidHz * kCentroidStep;
        // Mirrors Brighter in the same way: from a base of 1000 Hz, brighter starts at 1100 Hz and
        // darker at about 909 Hz.
        case Darker: return f.centroidHz * kCentroidStep <= base.centroidHz;
        case MoreLow: return f.lowShare >= base.lowShare + kLowShareStep;
        case Louder: return f.rmsDb >= base.rmsDb + kLevelStepDb;
        case Quieter: return f.rmsDb <= base.rmsDb - kLevelStepDb;
    }
    // Reached only by a value that is none of the enumerators, since each case returns.
    return false;
}
} // namespace

TEST(FactoryCharacter, NamedPresetsMeasureLikeTheirNames)
{
    const auto list = buildFactoryPresets();
    for (const auto& c : kCharacters)
    {
        // Finds the program number by name, so reordering the factory list does not require
        // changes to the character list. A name that is not found leaves program at list.size(),
        // which the ASSERT catches before it is used as an index.
        size_t program = 0;
        while (program < list.size() && list[program].name != c.name)
            ++program;
        ASSERT_LT(program, list.size()) << c.name;
        const auto& category = testdata::categoryOf(static_cast<int>(program));
        // The yardstick is the first program of the category. That program should not be listed
        // itself: measured against its own figures it can show no step in any trait.
        const auto& base = testdata::baseFigures(static_cast<int>(program));
        const auto& f = testdata::referenceFigures(static_cast<int>(program));
        // EXPECT lets the loop go on after a miss, so one run reports each failing trait with both
        // sets of figures.
        for (const Trait t : c.traits)
            EXPECT_TRUE(has(t, f, base)) << c.name << " should sound " << traitName(t) << " than "
                                         << list[static_cast<size_t>(category.first)].name << ": length "
                                         << f.lengthMs << " / " << base.lengthMs << " ms, body " << f.bodyMs << " / "
                                         << base.bodyMs << " ms, centroid " << f.centroidHz
                                         << " / " << base.centroidHz << " Hz, low " << f.lowShare << " / "
                                         << base.lowShare << ", rms " << f.rmsDb << " / " << base.rmsDb << " dB, tail " << f.tailDb
                                         << " / " << base.tailDb << " dB";
    }
}
