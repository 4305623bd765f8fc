/*
 * Appends the six DETROIT presets, positions 70 to 75 counting from 0 in the factory list. Each is
 * a fresh detroit() builder with whole groups of values replaced, then copied into the list by
 * add().
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addDetroit(std::vector<PresetData>& list)
{
    const char* c = "DETROIT";
    add(list, c, "MOTOR CITY", detroit());
    // Replaces seven groups, leaving bc_, cp_ and lm_ to detroit(). The closing eq_high of 0 is a
    // real override: without it the base value would stay.
    add(list, c, "TALMO 2000", detroit()
        .s("l1_tune", 50).s("l1_decay", 0.5).s("l1_penv", 24).s("l1_ptime", 28).s("l1_drive", 0.25)
        .s("l2_tune", 170).s("l2_decay", 0.07).s("l2_vol", 0.5).s("l2_drive", 0.25)
        .s("l3_tune", 4200).s("l3_decay", 0.008).s("l3_color", 0.5).s("l3_vol", 0.3)
        .s("od_mode", 0).s("od_drive", 0.25).s("od_tone", 0.5).s("od_mix", 0.35)
        .s("rb_amount", 0.15).s("rb_decay", 0.6).s("rb_lowpass", 170).s("rb_duck", 0.8)
        .s("st_width", 0.25).s("st_time", 375).s("st_feedback", 0.35).s("st_wet", 0.06)
        .s("eq_low", 1.5).s("eq_lowmid", -1).s("eq_highmid", 1).s("eq_high", 0));
    add(list, c, "DUB CHAMBER", detroit()
        .s("rb_amount", 0.4).s("rb_decay", 0.85).s("rb_lowpass", 200).s("rb_duck", 0.75)
        .s("st_width", 0.45).s("st_time", 450).s("st_feedback", 0.6).s("st_wet", 0.25));
    // Leaves the l2_ and l3_ groups to the base, so tuning those in detroit() changes this preset
    // but not the matching keys in TALMO 2000.
    add(list, c, "TAL COME BACK", detroit()
        .s("l1_tune", 46).s("l1_decay", 0.65).s("l1_penv", 24).s("l1_ptime", 34).s("l1_drive", 0.3)
        .s("od_mode", 0).s("od_drive", 0.35).s("od_tone", 0.45).s("od_mix", 0.4)
        .s("rb_amount", 0.3).s("rb_decay", 0.7).s("rb_lowpass", 170).s("rb_duck", 0.75)
        .s("st_width", 0.4).s("st_time", 500).s("st_feedback", 0.5).s("st_wet", 0.2)
        .s("eq_low", 1.5).s("eq_lowmid", -1).s("eq_highmid", 1).s("eq_high", -1.5));
    add(list, c, "WARM VINYL", detroit()
        .s("bc_crush", 0.2).s("bc_rate", 36000).s("bc_cutoff", 6500).s("bc_reso", 0.15)
        .s("eq_low", 2).s("eq_lowmid", 0.5).s("eq_highmid", -1).s("eq_high", -5));
    // Differs from the base in the five l1_ values only; l1_vol is not among them and keeps its
    // base value.
    add(list, c, "DEEP SPACE", detroit()
        .s("l1_tune", 44).s("l1_decay", 0.95).s("l1_penv", 26).s("l1_ptime", 45).s("l1_drive", 0.15));
}
// clang-format on

} // namespace talmo::presetlib
