#pragma once

// The body (layer 1) of a sound as the tuner sees it: its shape, whether it sounds, and how it is heard alone.

#include "BodyTuner.h"

#include <utility>

class TalmoAudioProcessor;

namespace talmo::cli
{

/** The tuning range and pitch-envelope shape of the processor's body for a played note. */
BodyShape bodyShape(TalmoAudioProcessor& sound, int note);

/** False when mute or solo silences the body. */
bool bodyAudible(TalmoAudioProcessor& sound);

/** The values that leave the body alone, through the rest of the chain: the other layers are silenced and
    the stages that add delayed copies of the sound (rumble, widener, delay) are off, so that only the body's
    own settled pitch is measured; they do not move it, but their echoes of the pitch sweep would. */
inline constexpr std::pair<const char*, float> kBodyOnly[] = {
    { "l1_solo", 1 }, { "l2_solo", 0 }, { "l3_solo", 0 }, { "rb_amount", 0 }, { "st_width", 0 }, { "st_wet", 0 }
};

} // namespace talmo::cli
