/*
 * Appends the six HARD TECHNO presets, which come first in the factory list at positions 0 to 5.
 * After the unmodified base, each variant replaces exactly two groups of values on a fresh
 * hardTechno() builder.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addHardTechno(std::vector<PresetData>& list)
{
    const char* c = "HARD TECHNO";
    // Being the first entry added, this is element 0 of the list buildFactoryPresets() returns.
    add(list, c, "WAREHOUSE HAMMER", hardTechno());
    add(list, c, "BUNKER PRESSURE", hardTechno()
        .s("l1_tune", 44).s("l1_decay", 0.6).s("l1_penv", 28).s("l1_ptime", 30).s("l1_drive", 0.65)
        .s("rb_amount", 0.4).s("rb_decay", 0.7).s("rb_lowpass", 150).s("rb_duck", 0.8));
    add(list, c, "STEEL TOE", hardTechno()
        .s("l3_tune", 6500).s("l3_decay", 0.014).s("l3_color", 0.8).s("l3_vol", 0.55)
        .s("od_mode", 2).s("od_drive", 0.65).s("od_tone", 0.75).s("od_mix", 0.65));
    add(list, c, "TUNNEL VISION", hardTechno()
        .s("l1_tune", 44).s("l1_decay", 0.65).s("l1_penv", 24).s("l1_ptime", 34).s("l1_drive", 0.5)
        .s("st_width", 0.35).s("st_time", 333).s("st_feedback", 0.45).s("st_wet", 0.14));
    // The l2_ line sets four keys and leaves l2_penv out, so that value still follows
    // hardTechno().
    add(list, c, "FAST FORWARD 150", hardTechno()
        .s("l1_tune", 48).s("l1_decay", 0.36).s("l1_penv", 28).s("l1_ptime", 22).s("l1_drive", 0.6)
        .s("l2_tune", 180).s("l2_decay", 0.06).s("l2_vol", 0.65).s("l2_drive", 0.55));
    add(list, c, "CONCRETE FLOOR", hardTechno()
        .s("od_mode", 1).s("od_drive", 0.6).s("od_tone", 0.45).s("od_mix", 0.65)
        .s("eq_low", 3).s("eq_lowmid", -3).s("eq_highmid", 0.5).s("eq_high", -1));
}
// clang-format on

} // namespace talmo::presetlib
