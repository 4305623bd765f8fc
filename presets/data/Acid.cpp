/*
 * Appends the eight ACID presets, positions 46 to 53 counting from 0 in the list
 * buildFactoryPresets() returns. Each starts from a fresh acid() builder, so overrides made for
 * one never reach the next.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addAcid(std::vector<PresetData>& list)
{
    const char* c = "ACID";
    add(list, c, "SQUELCH KICK", acid());
    // bc_crush has to be written as 0 here: leaving it out would keep the value acid() holds, not
    // zero.
    add(list, c, "RESONANCE BITE", acid()
        .s("bc_crush", 0).s("bc_rate", 48000).s("bc_cutoff", 2600).s("bc_reso", 0.75));
    // Pairs the lowest bc_cutoff written in this function, 1600, with its highest bc_reso, 0.85.
    add(list, c, "LINE 303", acid()
        .s("l2_tune", 180).s("l2_decay", 0.12).s("l2_vol", 0.75).s("l2_drive", 0.7)
        .s("bc_crush", 0).s("bc_rate", 48000).s("bc_cutoff", 1600).s("bc_reso", 0.85));
    add(list, c, "ACID RAIN", acid()
        .s("st_width", 0.35).s("st_time", 140).s("st_feedback", 0.6).s("st_wet", 0.2));
    add(list, c, "TOXIC", acid()
        .s("od_mode", 3).s("od_drive", 0.85).s("od_tone", 0.85).s("od_mix", 0.85));
    add(list, c, "SMILEY FACE", acid()
        .s("l1_tune", 50).s("l1_decay", 0.38).s("l1_penv", 30).s("l1_ptime", 22).s("l1_drive", 0.45)
        .s("bc_crush", 0).s("bc_rate", 48000).s("bc_cutoff", 5000).s("bc_reso", 0.65));
    add(list, c, "ACID HOUSE BOX", acid()
        .s("od_mode", 0).s("od_drive", 0.45).s("od_tone", 0.55).s("od_mix", 0.5)
        .s("bc_crush", 0.15).s("bc_rate", 24000).s("bc_cutoff", 2800).s("bc_reso", 0.6));
    add(list, c, "SILVER BOX", acid()
        .s("bc_crush", 0.05).s("bc_rate", 48000).s("bc_cutoff", 6500).s("bc_reso", 0.8));
}
// clang-format on

} // namespace talmo::presetlib
