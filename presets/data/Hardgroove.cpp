/*
 * Appends the six HARDGROOVE presets, positions 76 to 81 counting from 0 in the factory list. Each
 * of the five variants replaces a single group, and no two replace the same one, so every group
 * overridden here still takes its base values in the other five presets.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addHardgroove(std::vector<PresetData>& list)
{
    const char* c = "HARDGROOVE";
    add(list, c, "GROOVE HAMMER", hardgroove());
    add(list, c, "BOUNCE CASTLE", hardgroove()
        .s("l1_tune", 56).s("l1_decay", 0.4).s("l1_penv", 30).s("l1_ptime", 30).s("l1_drive", 0.5));
    add(list, c, "LOOP CUTTER", hardgroove()
        .s("l3_tune", 7500).s("l3_decay", 0.016).s("l3_color", 0.85).s("l3_vol", 0.6));
    add(list, c, "PERCUSSIVE", hardgroove()
        .s("l2_tune", 260).s("l2_decay", 0.05).s("l2_vol", 0.8).s("l2_drive", 0.55));
    add(list, c, "DRIVE TIME", hardgroove()
        .s("od_mode", 0).s("od_drive", 0.7).s("od_tone", 0.55).s("od_mix", 0.7));
    add(list, c, "SWING MACHINE", hardgroove()
        .s("st_width", 0.3).s("st_time", 166).s("st_feedback", 0.55).s("st_wet", 0.35));
}
// clang-format on

} // namespace talmo::presetlib
