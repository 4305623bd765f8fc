/*
 * Turns the block's decibel and time settings into linear gains and one-pole smoothing steps,
 * changing nothing in the state but a master gain not yet set.
 */
#include "stages/Limiter.h"

namespace talmo::stages
{

Limiter Limiter::forBlock(const Params& p, float sr, LimiterState& s)
{
    Limiter lim;
    lim.ceiling = std::pow(10.0f, p.lmCeiling / 20.0f);
    const float lookahead = static_cast<float>(s.lookaheadSamples);
    lim.attackStep = 1.0f - std::exp(-1.0f / std::max(1.0f, 0.35f * lookahead));
    lim.releaseStep = 1.0f - std::exp(-1.0f / (std::max(p.lmRelease, 1.0f) * 0.001f * sr));
    lim.masterTarget = std::pow(10.0f, p.master / 20.0f);
    // Must follow masterTarget, which an unset master gain takes at once.
    lim.beginBlock(s);
    lim.rmsCoef = 1.0f - std::exp(-1.0f / (0.3f * sr));
    lim.softclipOn = p.lmSoftclip;
    return lim;
}

} // namespace talmo::stages
