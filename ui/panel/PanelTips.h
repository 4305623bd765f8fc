/*
 * Holds the panel's help texts as constants, together with the delays that time them. Controls
 * find their text by parameter id in a flat table, hot-spots by their role, and the screens,
 * needles and read-out through a named constant each. attachPanelTips pairs the texts with
 * components once, and PanelTooltips applies the delays. An id in the table must equal the
 * layout's id character for character, since a mismatch raises no error and just leaves that
 * control without a tip.
 */
#pragma once

// The one line of help every control, screen and hot-spot of the panel shows after a short hover.

#include "ui/PanelLayout.h"

#include <cstring>

namespace talmo::panel
{

// One row of the table. Both pointers refer to string literals, so a row owns nothing and its text
// stays valid for the whole run.
struct ControlTip
{
    // Matched by content and case; keep it unique, because the first matching row wins.
    const char* paramId;
    const char* text;
};

// clang-format off
inline constexpr ControlTip controlTips[] = {
    { "l1_tune",     "Body pitch: where the sweep of layer 1 settles" },
    { "l1_penv",     "How far above the body pitch layer 1 starts its sweep" },
    { "l1_decay",    "How long the body of layer 1 rings" },
    { "l1_drive",    "Saturation of layer 1 alone" },
    { "l1_phase",    "Start phase of layer 1: shapes the first cycle's click" },
    { "l1_vol",      "Level of layer 1 in the mix" },
    { "l1_pan",      "Stereo position of layer 1" },
    { "l1_mute",     "Silences layer 1" },
    { "l1_solo",     "Plays layer 1 alone (with any other soloed layer)" },
    { "l2_tune",     "Pitch where the sweep of layer 2 settles" },
    { "l2_penv",     "How far above its pitch layer 2 starts its sweep" },
    { "l2_decay",    "How long layer 2 rings" },
    { "l2_drive",    "Saturation of layer 2 alone" },
    { "l2_phase",    "Start phase of layer 2" },
    { "l2_vol",      "Level of layer 2 in the mix" },
    { "l2_pan",      "Stereo position of layer 2" },
    { "l2_mute",     "Silences layer 2" },
    { "l2_solo",     "Plays layer 2 alone (with any other soloed layer)" },
    { "l3_tune",     "Centre frequency of the noise click of layer 3" },
    { "l3_decay",    "How long the click of layer 3 lasts" },
    { "l3_color",    "Tone of the click: dark to bright" },
    { "l3_drive",    "Saturation of layer 3 alone" },
    { "l3_phase",    "Start phase of layer 3" },
    { "l3_vol",      "Level of layer 3 in the mix" },
    { "l3_pan",      "Stereo position of layer 3" },
    { "l3_mute",     "Silences layer 3" },
    { "l3_solo",     "Plays layer 3 alone (with any other soloed layer)" },
    { "od_mode",     "Overdrive character: tube, diode, germanium or fuzz" },
    { "od_drive",    "How hard the overdrive is pushed" },
    { "od_tone",     "Brightness of the overdriven sound" },
    { "od_mix",      "Dry to overdriven blend" },
    { "od_clip",     "Hard clipping after the overdrive" },
    { "rb_decay",    "How long the rumble tail lasts" },
    { "rb_lowpass",  "Low-pass of the rumble: lower is deeper" },
    { "rb_duck",     "How much the kick pushes the rumble down" },
    { "rb_amount",   "Level of the rumble tail" },
    { "bc_crush",    "Bit depth reduction" },
    { "bc_rate",     "Sample-rate reduction" },
    { "bc_cutoff",   "Cutoff of the dirt filter" },
    { "bc_reso",     "Resonance of the dirt filter" },
    { "bc_softclip", "Soft clipping in the dirt stage" },
    { "st_width",    "Stereo widening of the upper band" },
    { "st_time",     "Time of the stereo delay" },
    { "st_feedback", "Repeats of the stereo delay" },
    { "st_wet",      "Level of the stereo delay" },
    { "eq_low",      "Boost or cut of the low band" },
    { "eq_lowmid",   "Boost or cut of the low-mid band" },
    { "eq_highmid",  "Boost or cut of the high-mid band" },
    { "eq_high",     "Boost or cut of the high band" },
    { "cp_thresh",   "Level above which the compressor works" },
    { "cp_ratio",    "How strongly the compressor reduces" },
    { "cp_attack",   "How fast the compressor grabs" },
    { "cp_release",  "How fast the compressor lets go" },
    { "cp_makeup",   "Gain after the compressor" },
    { "lm_ceiling",  "The limiter's highest output peak" },
    { "lm_release",  "How fast the limiter recovers" },
    { "lm_drive",    "Gain into the limiter" },
    { "lm_softclip", "Soft clipping before the limiter" },
    { "master",      "Output level" },
    { "fixed_note",  "Fixed: every note plays the set pitch; off: notes transpose it" },
};
// clang-format on

/** The tip of a control by its parameter, or null. */
inline const char* controlTip(const char* paramId)
{
    // strcmp compares characters rather than addresses, so an id held in another table finds its
    // row as well; paramId must not be null. The search is linear, which is enough for
    // attachPanelTips, asking once per control: "l1_tune" matches at the first row, "fixed_note"
    // at the last.
    for (const auto& tip : controlTips)
        if (std::strcmp(tip.paramId, paramId) == 0)
            return tip.text;
    // attachPanelTips tests for this null and skips the control.
    return nullptr;
}

/** The tip of a hot-spot. */
constexpr const char* hotSpotTip(ui::layout::HotSpotRole role)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point at
    // a role added without a text.
    switch (role)
    {
        case ui::layout::HotSpotRole::preset: return "Presets: click for the list, turn the wheel to step";
        case ui::layout::HotSpotRole::previous: return "Previous preset";
        case ui::layout::HotSpotRole::next: return "Next preset";
        case ui::layout::HotSpotRole::factory: return "The factory presets by category";
        case ui::layout::HotSpotRole::user: return "Your own presets";
        case ui::layout::HotSpotRole::save: return "Saves the sound as a user preset";
        case ui::layout::HotSpotRole::load: return "Preset files: import, export, the preset folder";
    }
    // Reached for a value outside the listed roles; PanelTooltips::add ignores a component whose
    // tip is empty.
    return "";
}

inline constexpr const char* kModeCaptionTip = "Selects this overdrive character";
inline constexpr const char* kMainScreenTip = "The kick's waveform and spectrum: click to play it";
// Shared by the three layer scopes, so it must not name a layer.
inline constexpr const char* kLayerScopeTip = "The sound of this layer alone";
inline constexpr const char* kEqScreenTip = "The EQ curve: drag a band up or down";
inline constexpr const char* kPresetScreenTip = "The current preset";
// Shared by both needles, so it must not name a side.
inline constexpr const char* kVuTip = "Output level of this channel";
inline constexpr const char* kLoadTip = "Limiter load: how far the kick drives into the limiter";
inline constexpr const char* kResizeGripTip = "Drag to resize the panel";

/** A control that shows the value pop-up while hovered shows its tip only after this much longer, below
    the pointer, so that the pop-up is read first and stays uncovered. */
inline constexpr int kTipDelayMs = 600;
// Must not be smaller than kTipDelayMs: PanelTooltips waits for the difference, 1500 - 600 = 900
// ms, after the first delay has passed, and casts it to unsigned, so a negative difference would
// turn into an enormous wait.
inline constexpr int kTipDelayBesidePopupMs = 1500;

} // namespace talmo::panel
