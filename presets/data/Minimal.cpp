/*
 * Appends the eight MINIMAL presets, positions 62 to 69 counting from 0 in the factory list. Each
 * works on its own minimal() builder, and two of them add a single key outside the usual groups.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addMinimal(std::vector<PresetData>& list)
{
    const char* c = "MINIMAL";
    add(list, c, "TIGHT CLICK", minimal());
    // l1_vol is not in this line, so the level stays at whatever minimal() holds while the other
    // l1_ values change.
    add(list, c, "MICRO KICK", minimal()
        .s("l1_tune", 60).s("l1_decay", 0.18).s("l1_penv", 16).s("l1_ptime", 12).s("l1_drive", 0.05)
        .s("l3_tune", 7500).s("l3_decay", 0.004).s("l3_color", 0.65).s("l3_vol", 0.3));
    add(list, c, "TAL ALIVE", minimal()
        .s("l1_tune", 52).s("l1_decay", 0.34).s("l1_penv", 22).s("l1_ptime", 20).s("l1_drive", 0.15)
        .s("l2_tune", 210).s("l2_decay", 0.05).s("l2_vol", 0.45).s("l2_drive", 0.2)
        .s("l3_tune", 6500).s("l3_decay", 0.007).s("l3_color", 0.7).s("l3_vol", 0.35)
        .s("st_width", 0.3).s("st_time", 280).s("st_feedback", 0.35).s("st_wet", 0.08)
        .s("eq_low", 1).s("eq_lowmid", -1).s("eq_highmid", 1.5).s("eq_high", 1.5));
    add(list, c, "ROUND BUMP", minimal()
        .s("l1_tune", 50).s("l1_decay", 0.36).s("l1_penv", 14).s("l1_ptime", 28).s("l1_drive", 0.05));
    add(list, c, "CLICKY", minimal()
        .s("l3_tune", 8000).s("l3_decay", 0.008).s("l3_color", 0.75).s("l3_vol", 0.5));
    // l2_penv sits apart from the l2_ line because that group normally has four keys. Its place in
    // the chain has no effect, as each s() call writes a different key.
    add(list, c, "TAL UNIQUE", minimal()
        .s("l1_tune", 57).s("l1_decay", 0.3).s("l1_penv", 26).s("l1_ptime", 15).s("l1_drive", 0.2)
        .s("l2_tune", 230).s("l2_decay", 0.045).s("l2_vol", 0.5).s("l2_drive", 0.3)
        .s("l3_tune", 5200).s("l3_decay", 0.009).s("l3_color", 0.85).s("l3_vol", 0.3)
        .s("od_mode", 2).s("od_drive", 0.25).s("od_tone", 0.65).s("od_mix", 0.3)
        .s("st_width", 0.35).s("st_time", 200).s("st_feedback", 0.3).s("st_wet", 0.07)
        .s("l2_penv", 40));
    add(list, c, "SHORT AND SWEET", minimal()
        .s("l1_tune", 56).s("l1_decay", 0.2).s("l1_penv", 22).s("l1_ptime", 16).s("l1_drive", 0.12));
    // Overrides l1_vol alone from its group, so l1_tune, l1_decay and the rest keep following
    // minimal().
    add(list, c, "GHOST KICK", minimal()
        .s("l3_tune", 5000).s("l3_decay", 0.004).s("l3_color", 0.5).s("l3_vol", 0.2)
        .s("l1_vol", 0.7));
}
// clang-format on

} // namespace talmo::presetlib
