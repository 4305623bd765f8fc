/*
 * Appends the ten SCHRANZ presets, positions 6 to 15 counting from 0 in the factory list. Each is
 * built on a fresh schranz() builder, and five of them replace the four od_ keys, so edits to
 * those in the base reach only the other five.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addSchranz(std::vector<PresetData>& list)
{
    const char* c = "SCHRANZ";
    // This variant comes before the plain base, whereas the other categories put the base first.
    // Moving it would change the program positions of both.
    add(list, c, "ACID PEAK SLAMMER", schranz()
        .s("od_mode", 3).s("od_drive", 0.85).s("od_tone", 0.7).s("od_mix", 0.85)
        .s("bc_crush", 0.15).s("bc_rate", 48000).s("bc_cutoff", 4200).s("bc_reso", 0.6)
        .s("l2_tune", 230).s("l2_decay", 0.08).s("l2_vol", 0.8).s("l2_drive", 0.85));
    add(list, c, "SCHLAGWERK", schranz());
    add(list, c, "METAL TOOL", schranz()
        .s("l3_tune", 7200).s("l3_decay", 0.016).s("l3_color", 0.9).s("l3_vol", 0.6)
        .s("od_mode", 2).s("od_drive", 0.8).s("od_tone", 0.8).s("od_mix", 0.75));
    add(list, c, "HAMBURG NIGHTS", schranz()
        .s("l1_tune", 47).s("l1_decay", 0.46).s("l1_penv", 28).s("l1_ptime", 26).s("l1_drive", 0.7)
        .s("rb_amount", 0.3).s("rb_decay", 0.65).s("rb_lowpass", 170).s("rb_duck", 0.8));
    add(list, c, "LOOP DESTROYER", schranz()
        .s("od_mode", 3).s("od_drive", 0.95).s("od_tone", 0.85).s("od_mix", 0.9)
        .s("bc_crush", 0.8).s("bc_rate", 11025).s("bc_cutoff", 14000).s("bc_reso", 0.3));
    add(list, c, "BRUTAL BOUNCE", schranz()
        .s("l1_tune", 52).s("l1_decay", 0.42).s("l1_penv", 34).s("l1_ptime", 30).s("l1_drive", 0.85)
        .s("l2_tune", 240).s("l2_decay", 0.09).s("l2_vol", 0.8).s("l2_drive", 0.9));
    // l3_drive is set on its own because the l3_ line covers only tune, decay, color and vol.
    add(list, c, "SHOCK THERAPY", schranz()
        .s("l3_tune", 9000).s("l3_decay", 0.02).s("l3_color", 0.95).s("l3_vol", 0.6)
        .s("l3_drive", 0.9));
    // eq_low is set to 0 on purpose of replacing the base value; dropping the call would bring
    // that value back.
    add(list, c, "RAW CUTTER", schranz()
        .s("od_mode", 1).s("od_drive", 0.85).s("od_tone", 0.8).s("od_mix", 0.85)
        .s("eq_low", 0).s("eq_lowmid", -2).s("eq_highmid", 5).s("eq_high", 3));
    // The only factory preset that overrides cp_ values; the rest take them from their category
    // base.
    add(list, c, "TOOL TIME 155", schranz()
        .s("l1_tune", 52).s("l1_decay", 0.33).s("l1_penv", 30).s("l1_ptime", 20).s("l1_drive", 0.8)
        .s("cp_thresh", -18).s("cp_ratio", 8).s("cp_attack", 4).s("cp_release", 70).s("cp_makeup", 5));
    add(list, c, "CHAINSAW KICK", schranz()
        .s("od_mode", 3).s("od_drive", 1).s("od_tone", 0.75).s("od_mix", 1)
        .s("bc_crush", 0.25).s("bc_rate", 32000).s("bc_cutoff", 12000).s("bc_reso", 0.4));
}
// clang-format on

} // namespace talmo::presetlib
