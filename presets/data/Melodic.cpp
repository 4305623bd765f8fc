/*
 * Appends the six MELODIC presets, positions 88 to 93 counting from 0 in the factory list. They
 * range from one replaced group to seven, each on a fresh melodic() builder.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addMelodic(std::vector<PresetData>& list)
{
    const char* c = "MELODIC";
    add(list, c, "SOFT GLOW", melodic());
    add(list, c, "AFTERHOUR", melodic()
        .s("l1_tune", 43).s("l1_decay", 1.1).s("l1_penv", 20).s("l1_ptime", 50).s("l1_drive", 0.2));
    // Replaces seven groups, so little of the base remains: the bc_, cp_ and lm_ values, plus
    // single keys such as l1_vol that the lines leave out.
    add(list, c, "DEAD MAN TAL", melodic()
        .s("l1_tune", 41).s("l1_decay", 1).s("l1_penv", 22).s("l1_ptime", 48).s("l1_drive", 0.25)
        .s("l2_tune", 130).s("l2_decay", 0.08).s("l2_vol", 0.3).s("l2_drive", 0.25)
        .s("l3_tune", 2600).s("l3_decay", 0.01).s("l3_color", 0.25).s("l3_vol", 0.15)
        .s("od_mode", 0).s("od_drive", 0.25).s("od_tone", 0.4).s("od_mix", 0.35)
        .s("rb_amount", 0.35).s("rb_decay", 0.8).s("rb_lowpass", 110).s("rb_duck", 0.8)
        .s("st_width", 0.35).s("st_time", 500).s("st_feedback", 0.4).s("st_wet", 0.09)
        .s("eq_low", 2).s("eq_lowmid", -2).s("eq_highmid", -0.5).s("eq_high", -1));
    add(list, c, "VELVET", melodic()
        .s("od_mode", 0).s("od_drive", 0.2).s("od_tone", 0.2).s("od_mix", 0.45));
    add(list, c, "HORIZON", melodic()
        .s("st_width", 0.55).s("st_time", 600).s("st_feedback", 0.45).s("st_wet", 0.12));
    // Replaces l1_, l3_, rb_ and st_ only. A change to the l2_, od_ or eq_ values in melodic()
    // therefore reaches this preset but not the matching keys in DEAD MAN TAL.
    add(list, c, "TAL FOREVER", melodic()
        .s("l1_tune", 46).s("l1_decay", 1.2).s("l1_penv", 18).s("l1_ptime", 50).s("l1_drive", 0.12)
        .s("l3_tune", 4200).s("l3_decay", 0.01).s("l3_color", 0.35).s("l3_vol", 0.25)
        .s("rb_amount", 0.3).s("rb_decay", 0.85).s("rb_lowpass", 130).s("rb_duck", 0.8)
        .s("st_width", 0.45).s("st_time", 550).s("st_feedback", 0.5).s("st_wet", 0.1));
}
// clang-format on

} // namespace talmo::presetlib
