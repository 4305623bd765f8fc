/*
 * Derives the reverb's block constants and designs its filters.
 */
#include "stages/Rumble.h"

namespace talmo::stages
{

Rumble Rumble::forBlock(const Params& p, float sr, RumbleState& s)
{
    Rumble r;
    // Decay 1 gives 0.985, still below 1, so the repeats die away.
    r.feedback = 0.7f + 0.285f * p.rbDecay;
    s.rumbleSvf1.design(p.rbLowpass, lowpassDamping, sr);
    s.rumbleSvf2.design(p.rbLowpass, lowpassDamping, sr);
    s.rumbleHp.setCorner(28.0f, sr);
    // Leaves 1/e of the distance to a steady input after 1 ms.
    r.duckAttack = std::exp(-1.0f / (0.001f * sr));
    r.duckRelease = std::exp(-1.0f / (0.14f * sr));
    r.duck = p.rbDuck;
    r.amount = p.rbAmount;
    r.on = p.rbAmount > 0.0005f;
    return r;
}

} // namespace talmo::stages
