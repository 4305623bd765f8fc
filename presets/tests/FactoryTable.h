/*
 * Holds the expected shape of the factory list as plain data for tests to compare with the built
 * presets. A program number is the index into entries(), and categoryOf() turns it into a category
 * whose function pointer builds the base values. The bits in an entry select rows of groupIds(),
 * which translate them into the parameter IDs that the preset moves. The link between entries and
 * categories is position alone, so inserting or moving an entry means adjusting the category
 * ranges too.
 */
#pragma once

// The factory list as the product defines it: names, categories and the override groups of each preset.

#include "PresetLibrary.h"

#include <array>
#include <string>
#include <vector>

namespace talmo::testdata
{

// Each group has its own bit, so an entry can combine them with the | operator: Body | Rumble is 1
// + 16 = 17. Combinations are stored as plain unsigned, because a mixed value names no single
// enumerator.
enum Group : unsigned
{
    Body = 1u << 0,
    Layer2 = 1u << 1,
    Layer3 = 1u << 2,
    Overdrive = 1u << 3,
    Rumble = 1u << 4,
    Dirt = 1u << 5,
    Stereo = 1u << 6,
    Eq = 1u << 7,
    Comp = 1u << 8,
    Limiter = 1u << 9,
};

struct GroupIds
{
    Group group;
    std::vector<std::string> ids;
};

// No ID stands in two rows, so a changed value points to exactly one group. IDs such as l1_vol,
// l2_penv and l3_drive stand in none, and an entry that moves one of them names it in extraId.
inline const std::vector<GroupIds>& groupIds()
{
    static const std::vector<GroupIds> groups = {
        { Body, { "l1_tune", "l1_decay", "l1_penv", "l1_ptime", "l1_drive" } },
        { Layer2, { "l2_tune", "l2_decay", "l2_vol", "l2_drive" } },
        { Layer3, { "l3_tune", "l3_decay", "l3_color", "l3_vol" } },
        { Overdrive, { "od_mode", "od_drive", "od_tone", "od_mix" } },
        { Rumble, { "rb_amount", "rb_decay", "rb_lowpass", "rb_duck" } },
        { Dirt, { "bc_crush", "bc_rate", "bc_cutoff", "bc_reso" } },
        { Stereo, { "st_width", "st_time", "st_feedback", "st_wet" } },
        { Eq, { "eq_low", "eq_lowmid", "eq_highmid", "eq_high" } },
        { Comp, { "cp_thresh", "cp_ratio", "cp_attack", "cp_release", "cp_makeup" } },
        { Limiter, { "lm_ceiling", "lm_release", "lm_drive" } },
    };
    return groups;
}

using Builder = presetlib::B (*)();

// Covers the programs from first to first + count - 1. The base is a function rather than stored
// values, so each use calls it to get a builder of its own.
struct Category
{
    const char* label;
    Builder base;
    int first;
    int count;
};

inline const std::vector<Category>& categories()
{
    using namespace presetlib;
    // The ranges must join without gap or overlap and end at the number of entries. SCHRANZ starts
    // at 6 and holds 10, so INDUSTRIAL starts at 16, and the last range ends at 94 + 6 = 100.
    static const std::vector<Category> list = {
        { "HARD TECHNO", hardTechno, 0, 6 }, { "SCHRANZ", schranz, 6, 10 },  { "INDUSTRIAL", industrial, 16, 10 },
        { "RUMBLE", rumbleKick, 26, 10 },    { "PEAK TIME", peakTime, 36, 10 }, { "ACID", acid, 46, 8 },
        { "BERLIN", berlin, 54, 8 },         { "MINIMAL", minimal, 62, 8 },   { "DETROIT", detroit, 70, 6 },
        { "HARDGROOVE", hardgroove, 76, 6 }, { "GABBER", gabber, 82, 6 },     { "MELODIC", melodic, 88, 6 },
        { "LO-FI", lofi, 94, 6 },
    };
    return list;
}

// An entry with groups 0 and a null extraId stands for the unchanged category base.
struct Entry
{
    const char* name;
    unsigned groups;
    const char* extraId; // one single ID beyond whole groups, or null
};

// Seven groups with 29 IDs in total, 1 + 2 + 4 + 8 + 16 + 64 + 128 = 223. Dirt, Comp and Limiter
// are left out.
constexpr unsigned kTalFull = Body | Layer2 | Layer3 | Overdrive | Rumble | Stereo | Eq;

// clang-format off
inline const std::array<Entry, 100>& entries()
{
    // The order here is the program order, and the blank lines follow the category ranges. The
    // array size is fixed: a surplus entry does not compile, but a removed one leaves a last
    // element with a null name while size() still says 100.
    static const std::array<Entry, 100> list = { {
        { "WAREHOUSE HAMMER", 0, nullptr }, { "BUNKER PRESSURE", Body | Rumble, nullptr },
        { "STEEL TOE", Layer3 | Overdrive, nullptr }, { "TUNNEL VISION", Body | Stereo, nullptr },
        { "FAST FORWARD 150", Body | Layer2, nullptr }, { "CONCRETE FLOOR", Overdrive | Eq, nullptr },

        { "ACID PEAK SLAMMER", Layer2 | Overdrive | Dirt, nullptr }, { "SCHLAGWERK", 0, nullptr },
        { "METAL TOOL", Layer3 | Overdrive, nullptr }, { "HAMBURG NIGHTS", Body | Rumble, nullptr },
        { "LOOP DESTROYER", Overdrive | Dirt, nullptr }, { "BRUTAL BOUNCE", Body | Layer2, nullptr },
        { "SHOCK THERAPY", Layer3, "l3_drive" }, { "RAW CUTTER", Overdrive | Eq, nullptr },
        { "TOOL TIME 155", Body | Comp, nullptr }, { "CHAINSAW KICK", Overdrive | Dirt, nullptr },

        { "FACTORY FLOOR", 0, nullptr }, { "RUSTED PIPE", Dirt, nullptr },
        { "PRESS MACHINE", Body | Rumble, nullptr }, { "SPARK GENERATOR", Layer3, "l3_drive" },
        { "BLACK SMOKE", Overdrive | Eq, nullptr }, { "IRON LUNG", Stereo, nullptr },
        { "SIGNAL LOSS", Dirt, nullptr }, { "BOLT GUN", Body | Layer2, nullptr },
        { "ASSEMBLY LINE", Overdrive | Rumble, nullptr }, { "POWER STATION", Body | Limiter, nullptr },

        { "DEEP RUMBLE", 0, nullptr }, { "SUBTERRANEAN", Body | Rumble, nullptr },
        { "THUNDER ROLL", Overdrive | Rumble, nullptr }, { "CAVE SYSTEM", Rumble, nullptr },
        { "GROWL PUMP", Overdrive | Rumble, nullptr }, { "TECTONIC", Body | Rumble, nullptr },
        { "FOGGY BASEMENT", Rumble | Stereo, nullptr }, { "ROLLING STOCK", Body | Rumble, nullptr },
        { "DIRTY RUMBLE", Rumble | Dirt, nullptr }, { "MAXIMUM LOW END", Rumble | Eq, nullptr },

        { "MAIN STAGE", 0, nullptr }, { "HANDS UP", Layer3, nullptr },
        { "FESTIVAL PUNCH", Layer2 | Eq, nullptr }, { "LASER ROOM", Stereo, nullptr },
        { "BIG ROOM WEIGHT", Body | Rumble, nullptr }, { "DROP ZONE", Overdrive | Limiter, nullptr },
        { "STROBE", Body | Layer3, nullptr }, { "CLOSING TIME", Body, nullptr },
        { "CROWD CONTROL", Overdrive, nullptr }, { "ARENA", Rumble | Stereo, nullptr },

        { "SQUELCH KICK", 0, nullptr }, { "RESONANCE BITE", Dirt, nullptr },
        { "LINE 303", Layer2 | Dirt, nullptr }, { "ACID RAIN", Stereo, nullptr },
        { "TOXIC", Overdrive, nullptr }, { "SMILEY FACE", Body | Dirt, nullptr },
        { "ACID HOUSE BOX", Overdrive | Dirt, nullptr }, { "SILVER BOX", Dirt, nullptr },

        { "BOILER HALL", 0, nullptr }, { "TAL AFTER", kTalFull, nullptr },
        { "VAULT DOOR", Overdrive | Rumble, nullptr }, { "DARK ROOM", Layer3 | Eq, nullptr },
        { "U-BAHN", Stereo, nullptr }, { "TAL TO BERLIN", Body | Layer2 | Layer3 | Overdrive | Rumble | Eq, nullptr },
        { "LONG NIGHT", Body | Rumble, nullptr }, { "CONCRETE WALLS", Overdrive, nullptr },

        { "TIGHT CLICK", 0, nullptr }, { "MICRO KICK", Body | Layer3, nullptr },
        { "TAL ALIVE", Body | Layer2 | Layer3 | Stereo | Eq, nullptr }, { "ROUND BUMP", Body, nullptr },
        { "CLICKY", Layer3, nullptr }, { "TAL UNIQUE", Body | Layer2 | Layer3 | Overdrive | Stereo, "l2_penv" },
        { "SHORT AND SWEET", Body, nullptr }, { "GHOST KICK", Layer3, "l1_vol" },

        { "MOTOR CITY", 0, nullptr }, { "TALMO 2000", kTalFull, nullptr },
        { "DUB CHAMBER", Rumble | Stereo, nullptr }, { "TAL COME BACK", Body | Overdrive | Rumble | Stereo | Eq, nullptr },
        { "WARM VINYL", Dirt | Eq, nullptr }, { "DEEP SPACE", Body, nullptr },

        { "GROOVE HAMMER", 0, nullptr }, { "BOUNCE CASTLE", Body, nullptr },
        { "LOOP CUTTER", Layer3, nullptr }, { "PERCUSSIVE", Layer2, nullptr },
        { "DRIVE TIME", Overdrive, nullptr }, { "SWING MACHINE", Stereo, nullptr },

        { "ROTTERDAM", 0, nullptr }, { "THUNDERDOME", Body, nullptr },
        { "HAKKUH", Overdrive, nullptr }, { "TERROR", Body | Limiter, nullptr },
        { "MAINSTREAM HARDCORE", Overdrive | Rumble, nullptr }, { "INDUSTRIAL HARDCORE", Dirt, nullptr },

        { "SOFT GLOW", 0, nullptr }, { "AFTERHOUR", Body, nullptr },
        { "DEAD MAN TAL", kTalFull, nullptr }, { "VELVET", Overdrive, nullptr },
        { "HORIZON", Stereo, nullptr }, { "TAL FOREVER", Body | Layer3 | Rumble | Stereo, nullptr },

        { "DUST KICK", 0, nullptr }, { "8 BIT BOMB", Dirt, nullptr },
        { "TAL 'N BASE", Body | Layer2 | Layer3 | Overdrive | Dirt | Eq, nullptr }, { "BROKEN SPEAKER", Overdrive, nullptr },
        { "SAMPLER 12", Dirt, nullptr }, { "LAST TAL", Body | Layer3 | Overdrive | Dirt | Stereo | Eq, nullptr },
    } };
    return list;
}
// clang-format on

/** The category of a program number. */
inline const Category& categoryOf(int program)
{
    // The upper end is exclusive: program 15 is in SCHRANZ because 15 < 6 + 10, and 16 goes on to
    // INDUSTRIAL.
    for (const auto& c : categories())
        if (program >= c.first && program < c.first + c.count)
            return c;
    // A number outside 0 to 99 yields the first category instead of an error, so the returned
    // reference is valid for any argument.
    return categories().front();
}

} // namespace talmo::testdata
