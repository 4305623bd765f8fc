/*
 * Appends the six GABBER presets, positions 82 to 87 counting from 0 in the factory list, each
 * built on its own gabber() base.
 */
#include "CategoryPresets.h"
#include "PresetLibrary.h"

namespace talmo::presetlib
{

// One line per override group.
// clang-format off
void addGabber(std::vector<PresetData>& list)
{
    const char* c = "GABBER";
    add(list, c, "ROTTERDAM", gabber());
    add(list, c, "THUNDERDOME", gabber()
        .s("l1_tune", 55).s("l1_decay", 0.6).s("l1_penv", 40).s("l1_ptime", 36).s("l1_drive", 1));
    // Sets both od_drive and od_mix to 1; the remaining groups stay as gabber() left them.
    add(list, c, "HAKKUH", gabber()
        .s("od_mode", 1).s("od_drive", 1).s("od_tone", 0.6).s("od_mix", 1));
    // outputLimit() reads lm_ceiling as decibels: -0.5 gives 10^(-0.5/20), about 0.944, before the
    // master gain is applied.
    add(list, c, "TERROR", gabber()
        .s("l1_tune", 64).s("l1_decay", 0.4).s("l1_penv", 36).s("l1_ptime", 24).s("l1_drive", 1)
        .s("lm_ceiling", -0.5).s("lm_release", 30).s("lm_drive", 8));
    add(list, c, "MAINSTREAM HARDCORE", gabber()
        .s("od_mode", 3).s("od_drive", 0.85).s("od_tone", 0.6).s("od_mix", 0.9)
        .s("rb_amount", 0.2).s("rb_decay", 0.6).s("rb_lowpass", 250).s("rb_duck", 0.8));
    add(list, c, "INDUSTRIAL HARDCORE", gabber()
        .s("bc_crush", 0.7).s("bc_rate", 12000).s("bc_cutoff", 8000).s("bc_reso", 0.4));
}
// clang-format on

} // namespace talmo::presetlib
