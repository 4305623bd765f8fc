/*
 * Appends the ten PEAK TIME presets, positions 36 to 45 counting from 0 in the factory list. Each
 * variant replaces one or two groups on a fresh peakTime() builder and inherits the rest.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addPeakTime(std::vector<PresetData>& list)
{
    const char* c = "PEAK TIME";
    add(list, c, "MAIN STAGE", peakTime());
    add(list, c, "HANDS UP", peakTime()
        .s("l3_tune", 5500).s("l3_decay", 0.012).s("l3_color", 0.6).s("l3_vol", 0.45));
    add(list, c, "FESTIVAL PUNCH", peakTime()
        .s("l2_tune", 200).s("l2_decay", 0.1).s("l2_vol", 0.75).s("l2_drive", 0.5)
        .s("eq_low", 2).s("eq_lowmid", -1).s("eq_highmid", 3.5).s("eq_high", 1.5));
    add(list, c, "LASER ROOM", peakTime()
        .s("st_width", 0.5).s("st_time", 230).s("st_feedback", 0.55).s("st_wet", 0.3));
    add(list, c, "BIG ROOM WEIGHT", peakTime()
        .s("l1_tune", 48).s("l1_decay", 0.6).s("l1_penv", 26).s("l1_ptime", 40).s("l1_drive", 0.35)
        .s("rb_amount", 0.3).s("rb_decay", 0.65).s("rb_lowpass", 170).s("rb_duck", 0.8));
    // With lm_ceiling at -0.3, outputLimit() returns about 0.966 times the master gain. lm_drive
    // plays no part in that figure.
    add(list, c, "DROP ZONE", peakTime()
        .s("od_mode", 0).s("od_drive", 0.5).s("od_tone", 0.65).s("od_mix", 0.5)
        .s("lm_ceiling", -0.3).s("lm_release", 40).s("lm_drive", 4));
    add(list, c, "STROBE", peakTime()
        .s("l1_tune", 54).s("l1_decay", 0.32).s("l1_penv", 24).s("l1_ptime", 28).s("l1_drive", 0.35)
        .s("l3_tune", 7000).s("l3_decay", 0.006).s("l3_color", 0.7).s("l3_vol", 0.45));
    // Shares its l1_ keys with BIG ROOM WEIGHT and STROBE, so editing those five in peakTime()
    // changes none of the three.
    add(list, c, "CLOSING TIME", peakTime()
        .s("l1_tune", 50).s("l1_decay", 0.7).s("l1_penv", 20).s("l1_ptime", 45).s("l1_drive", 0.2));
    add(list, c, "CROWD CONTROL", peakTime()
        .s("od_mode", 1).s("od_drive", 0.45).s("od_tone", 0.6).s("od_mix", 0.45));
    // The rb_ and st_ lines write separate keys, so they could be swapped without changing the
    // preset.
    add(list, c, "ARENA", peakTime()
        .s("rb_amount", 0.3).s("rb_decay", 0.75).s("rb_lowpass", 200).s("rb_duck", 0.75)
        .s("st_width", 0.45).s("st_time", 400).s("st_feedback", 0.4).s("st_wet", 0.12));
}
// clang-format on

} // namespace talmo::presetlib
