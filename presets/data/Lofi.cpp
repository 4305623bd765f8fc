/*
 * Appends the six LO-FI presets, the last in the factory list at positions 94 to 99 counting from
 * 0. Each starts from its own lofi() builder, and the bc_ values of that base survive only in DUST
 * KICK and BROKEN SPEAKER.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addLofi(std::vector<PresetData>& list)
{
    // The stored label is what displayName() prints, as in "LO-FI / DUST KICK"; it need not match
    // the function name.
    const char* c = "LO-FI";
    add(list, c, "DUST KICK", lofi());
    add(list, c, "8 BIT BOMB", lofi()
        .s("bc_crush", 0.76).s("bc_rate", 11025).s("bc_cutoff", 9000).s("bc_reso", 0.2));
    add(list, c, "TAL 'N BASE", lofi()
        .s("l1_tune", 54).s("l1_decay", 0.35).s("l1_penv", 30).s("l1_ptime", 20).s("l1_drive", 0.4)
        .s("l2_tune", 200).s("l2_decay", 0.07).s("l2_vol", 0.6).s("l2_drive", 0.5)
        .s("l3_tune", 4500).s("l3_decay", 0.01).s("l3_color", 0.45).s("l3_vol", 0.4)
        .s("od_mode", 0).s("od_drive", 0.45).s("od_tone", 0.5).s("od_mix", 0.45)
        .s("bc_crush", 0.45).s("bc_rate", 12000).s("bc_cutoff", 7000).s("bc_reso", 0.3)
        .s("eq_low", 2.5).s("eq_lowmid", -1.5).s("eq_highmid", 2).s("eq_high", -1));
    add(list, c, "BROKEN SPEAKER", lofi()
        .s("od_mode", 3).s("od_drive", 0.85).s("od_tone", 0.3).s("od_mix", 0.8));
    // s() takes a float, so the literal 0.571 is rounded to the nearest float before it is stored.
    add(list, c, "SAMPLER 12", lofi()
        .s("bc_crush", 0.571).s("bc_rate", 26000).s("bc_cutoff", 10000).s("bc_reso", 0.15));
    // Replaces six groups but not l2_, whose values still come from lofi().
    add(list, c, "LAST TAL", lofi()
        .s("l1_tune", 47).s("l1_decay", 0.55).s("l1_penv", 26).s("l1_ptime", 30).s("l1_drive", 0.4)
        .s("l3_tune", 2500).s("l3_decay", 0.015).s("l3_color", 0.15).s("l3_vol", 0.3)
        .s("od_mode", 2).s("od_drive", 0.55).s("od_tone", 0.4).s("od_mix", 0.55)
        .s("bc_crush", 0.62).s("bc_rate", 6000).s("bc_cutoff", 4500).s("bc_reso", 0.35)
        .s("st_width", 0.25).s("st_time", 333).s("st_feedback", 0.4).s("st_wet", 0.1)
        .s("eq_low", 2.5).s("eq_lowmid", -1).s("eq_highmid", 0.5).s("eq_high", -3));
}
// clang-format on

} // namespace talmo::presetlib
