/*
 * Turns the parameters and sample rate into one block's widener constants, retuning both
 * band-split filters in the state.
 */
#include "stages/Widener.h"

namespace talmo::stages
{

Widener Widener::forBlock(const Params& p, float sr, WidenerState& s)
{
    Widener w;
    w.width = p.stWidth;
    w.lfoStep = 0.45f / sr;
    w.sampleRate = sr;
    w.on = p.stWidth > 0.001f;
    s.widenLowL.setCorner(170.0f, sr);
    s.widenLowR.setCorner(170.0f, sr);
    return w;
}

} // namespace talmo::stages
