/*
 * Appends the ten RUMBLE presets, positions 26 to 35 counting from 0 in the factory list. All nine
 * variants rewrite the same four rb_ keys, so changing those in rumbleKick() alters DEEP RUMBLE
 * alone, while edits to other groups spread more widely.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addRumble(std::vector<PresetData>& list)
{
    const char* c = "RUMBLE";
    add(list, c, "DEEP RUMBLE", rumbleKick());
    add(list, c, "SUBTERRANEAN", rumbleKick()
        .s("l1_tune", 36).s("l1_decay", 0.55).s("l1_penv", 22).s("l1_ptime", 34).s("l1_drive", 0.35)
        .s("rb_amount", 0.8).s("rb_decay", 0.85).s("rb_lowpass", 100).s("rb_duck", 0.85));
    add(list, c, "THUNDER ROLL", rumbleKick()
        .s("od_mode", 0).s("od_drive", 0.55).s("od_tone", 0.4).s("od_mix", 0.6)
        .s("rb_amount", 0.85).s("rb_decay", 0.9).s("rb_lowpass", 160).s("rb_duck", 0.8));
    // The rb_ group is the only change here, with the highest rb_decay in this function, 0.95.
    add(list, c, "CAVE SYSTEM", rumbleKick()
        .s("rb_amount", 0.75).s("rb_decay", 0.95).s("rb_lowpass", 220).s("rb_duck", 0.75));
    // Takes rb_duck to 1, the highest value any override here gives it.
    add(list, c, "GROWL PUMP", rumbleKick()
        .s("od_mode", 1).s("od_drive", 0.65).s("od_tone", 0.5).s("od_mix", 0.6)
        .s("rb_amount", 0.8).s("rb_decay", 0.7).s("rb_lowpass", 260).s("rb_duck", 1));
    add(list, c, "TECTONIC", rumbleKick()
        .s("l1_tune", 38).s("l1_decay", 0.6).s("l1_penv", 26).s("l1_ptime", 40).s("l1_drive", 0.5)
        .s("rb_amount", 0.9).s("rb_decay", 0.8).s("rb_lowpass", 120).s("rb_duck", 0.9));
    // Its rb_lowpass of 70 is the lowest in this function; the next lowest is 100 in SUBTERRANEAN.
    add(list, c, "FOGGY BASEMENT", rumbleKick()
        .s("rb_amount", 0.8).s("rb_decay", 0.9).s("rb_lowpass", 70).s("rb_duck", 0.8)
        .s("st_width", 0.1).s("st_time", 300).s("st_feedback", 0.3).s("st_wet", 0.06));
    add(list, c, "ROLLING STOCK", rumbleKick()
        .s("l1_tune", 45).s("l1_decay", 0.38).s("l1_penv", 24).s("l1_ptime", 26).s("l1_drive", 0.45)
        .s("rb_amount", 0.65).s("rb_decay", 0.55).s("rb_lowpass", 180).s("rb_duck", 0.9));
    // The only preset here that overrides bc_ values; the others keep those from rumbleKick().
    add(list, c, "DIRTY RUMBLE", rumbleKick()
        .s("rb_amount", 0.75).s("rb_decay", 0.75).s("rb_lowpass", 300).s("rb_duck", 0.8)
        .s("bc_crush", 0.7).s("bc_rate", 9000).s("bc_cutoff", 7000).s("bc_reso", 0.3));
    add(list, c, "MAXIMUM LOW END", rumbleKick()
        .s("rb_amount", 0.9).s("rb_decay", 0.8).s("rb_lowpass", 160).s("rb_duck", 0.85)
        .s("eq_low", 6).s("eq_lowmid", -1).s("eq_highmid", -1).s("eq_high", -3));
}
// clang-format on

} // namespace talmo::presetlib
