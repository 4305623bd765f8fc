/*
 * Sets up one block of the delay: its values and filter corners.
 */
#include "stages/PingPongDelay.h"

namespace talmo::stages
{

PingPongDelay PingPongDelay::forBlock(const Params& p, float sr, PingPongState& s)
{
    PingPongDelay d;
    d.target = p.stTime * 0.001f * sr;
    d.feedback = p.stFeedback;
    d.wet = p.stWet;
    d.on = p.stWet > 0.0005f;
    s.delayHpA.setCorner(180.0f, sr);
    s.delayHpB.setCorner(180.0f, sr);
    s.delayLpA.setCorner(7000.0f, sr);
    s.delayLpB.setCorner(7000.0f, sr);
    // Comes last, as it reads target and on to decide whether the time jumps.
    d.beginBlock(s);
    return d;
}

} // namespace talmo::stages
