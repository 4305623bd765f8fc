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
    s.hpA.setCorner(180.0f, sr);
    s.hpB.setCorner(180.0f, sr);
    s.lpA.setCorner(7000.0f, sr);
    s.lpB.setCorner(7000.0f, sr);
    d.beginBlock(s);
    return d;
}

} // namespace talmo::stages
