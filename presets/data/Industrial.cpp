/*
 * Appends the ten INDUSTRIAL presets, positions 16 to 25 counting from 0 in the factory list. Each
 * variant replaces one or two groups on a fresh industrial() builder, so the base still shapes
 * most of its values.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addIndustrial(std::vector<PresetData>& list)
{
    const char* c = "INDUSTRIAL";
    add(list, c, "FACTORY FLOOR", industrial());
    add(list, c, "RUSTED PIPE", industrial()
        .s("bc_crush", 0.45).s("bc_rate", 11025).s("bc_cutoff", 1800).s("bc_reso", 0.8));
    add(list, c, "PRESS MACHINE", industrial()
        .s("l1_tune", 40).s("l1_decay", 0.85).s("l1_penv", 20).s("l1_ptime", 40).s("l1_drive", 0.75)
        .s("rb_amount", 0.55).s("rb_decay", 0.8).s("rb_lowpass", 200).s("rb_duck", 0.85));
    // l3_drive is not part of the usual four-key l3_ line, so it is set separately; SHOCK THERAPY
    // in the SCHRANZ set does the same.
    add(list, c, "SPARK GENERATOR", industrial()
        .s("l3_tune", 8000).s("l3_decay", 0.03).s("l3_color", 0.25).s("l3_vol", 0.6)
        .s("l3_drive", 0.85));
    add(list, c, "BLACK SMOKE", industrial()
        .s("od_mode", 0).s("od_drive", 0.8).s("od_tone", 0.25).s("od_mix", 0.8)
        .s("eq_low", 3).s("eq_lowmid", 1).s("eq_highmid", -2).s("eq_high", -4));
    add(list, c, "IRON LUNG", industrial()
        .s("st_width", 0.5).s("st_time", 420).s("st_feedback", 0.55).s("st_wet", 0.18));
    // Replaces the same four bc_ keys as RUSTED PIPE, so changing those in industrial() affects
    // neither preset.
    add(list, c, "SIGNAL LOSS", industrial()
        .s("bc_crush", 0.6).s("bc_rate", 6000).s("bc_cutoff", 4000).s("bc_reso", 0.45));
    add(list, c, "BOLT GUN", industrial()
        .s("l1_tune", 50).s("l1_decay", 0.4).s("l1_penv", 32).s("l1_ptime", 16).s("l1_drive", 0.75)
        .s("l2_tune", 300).s("l2_decay", 0.04).s("l2_vol", 0.85).s("l2_drive", 0.85));
    add(list, c, "ASSEMBLY LINE", industrial()
        .s("od_mode", 2).s("od_drive", 0.65).s("od_tone", 0.6).s("od_mix", 0.7)
        .s("rb_amount", 0.4).s("rb_decay", 0.6).s("rb_lowpass", 250).s("rb_duck", 0.7));
    // An lm_ceiling of -0.3 becomes 10^(-0.3/20), about 0.966, in outputLimit(), which then
    // multiplies it by the master gain.
    add(list, c, "POWER STATION", industrial()
        .s("l1_tune", 42).s("l1_decay", 0.9).s("l1_penv", 26).s("l1_ptime", 36).s("l1_drive", 0.8)
        .s("lm_ceiling", -0.3).s("lm_release", 100).s("lm_drive", 6));
}
// clang-format on

} // namespace talmo::presetlib
