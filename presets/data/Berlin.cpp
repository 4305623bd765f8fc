/*
 * Appends the eight BERLIN presets, positions 54 to 61 counting from 0 in the factory list. The
 * overrides are chained onto a new berlin() builder, and add() copies the result into the list.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addBerlin(std::vector<PresetData>& list)
{
    const char* c = "BERLIN";
    // The plain base, so any edit to berlin() shows up here in full and in the others only where
    // they don't override it.
    add(list, c, "BOILER HALL", berlin());
    // Replaces seven groups; the bc_, cp_ and lm_ values still come from berlin().
    add(list, c, "TAL AFTER", berlin()
        .s("l1_tune", 43).s("l1_decay", 0.9).s("l1_penv", 24).s("l1_ptime", 42).s("l1_drive", 0.35)
        .s("l2_tune", 130).s("l2_decay", 0.1).s("l2_vol", 0.4).s("l2_drive", 0.35)
        .s("l3_tune", 2800).s("l3_decay", 0.014).s("l3_color", 0.25).s("l3_vol", 0.2)
        .s("od_mode", 0).s("od_drive", 0.35).s("od_tone", 0.4).s("od_mix", 0.45)
        .s("rb_amount", 0.4).s("rb_decay", 0.85).s("rb_lowpass", 180).s("rb_duck", 0.8)
        .s("st_width", 0.25).s("st_time", 375).s("st_feedback", 0.35).s("st_wet", 0.06)
        .s("eq_low", 2.5).s("eq_lowmid", -2.5).s("eq_highmid", 0.5).s("eq_high", -1.5));
    add(list, c, "VAULT DOOR", berlin()
        .s("od_mode", 1).s("od_drive", 0.5).s("od_tone", 0.4).s("od_mix", 0.55)
        .s("rb_amount", 0.5).s("rb_decay", 0.85).s("rb_lowpass", 220).s("rb_duck", 0.7));
    add(list, c, "DARK ROOM", berlin()
        .s("l3_tune", 2200).s("l3_decay", 0.01).s("l3_color", 0.2).s("l3_vol", 0.15)
        .s("eq_low", 2).s("eq_lowmid", -1.5).s("eq_highmid", -2).s("eq_high", -3));
    // Only these four st_ values differ from the base, with the highest st_feedback and st_wet
    // written in the category files.
    add(list, c, "U-BAHN", berlin()
        .s("st_width", 0.3).s("st_time", 280).s("st_feedback", 0.7).s("st_wet", 0.4));
    // Unlike TAL AFTER, this one leaves the st_ group alone, so a change to those values in
    // berlin() alters this preset but not TAL AFTER.
    add(list, c, "TAL TO BERLIN", berlin()
        .s("l1_tune", 45).s("l1_decay", 0.75).s("l1_penv", 24).s("l1_ptime", 36).s("l1_drive", 0.4)
        .s("l2_tune", 150).s("l2_decay", 0.08).s("l2_vol", 0.5).s("l2_drive", 0.4)
        .s("l3_tune", 3400).s("l3_decay", 0.01).s("l3_color", 0.35).s("l3_vol", 0.3)
        .s("od_mode", 0).s("od_drive", 0.4).s("od_tone", 0.5).s("od_mix", 0.5)
        .s("rb_amount", 0.3).s("rb_decay", 0.75).s("rb_lowpass", 190).s("rb_duck", 0.8)
        .s("eq_low", 2).s("eq_lowmid", -1.5).s("eq_highmid", 1).s("eq_high", -0.5));
    add(list, c, "LONG NIGHT", berlin()
        .s("l1_tune", 42).s("l1_decay", 1.1).s("l1_penv", 20).s("l1_ptime", 48).s("l1_drive", 0.25)
        .s("rb_amount", 0.45).s("rb_decay", 0.9).s("rb_lowpass", 180).s("rb_duck", 0.75));
    // od_mode selects by number but is stored as a float like the other values, since the map has
    // a single value type.
    add(list, c, "CONCRETE WALLS", berlin()
        .s("od_mode", 2).s("od_drive", 0.45).s("od_tone", 0.4).s("od_mix", 0.5));
}
// clang-format on

} // namespace talmo::presetlib
