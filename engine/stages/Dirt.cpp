#include "stages/Dirt.h"

#include <algorithm>

namespace talmo::stages
{

Dirt Dirt::forBlock(const Params& p, float sr, DirtState& s)
{
    Dirt d;
    d.holdStep = p.bcRate >= 47000.0f ? 1.0f : p.bcRate / sr;
    d.holdOn = d.holdStep < 1.0f;
    d.levels = std::exp2(23.0f - 21.0f * p.bcCrush);
    d.crushOn = p.bcCrush > 0.001f;
    d.cutoff = p.bcCutoff;
    d.damping = 1.0f / std::max(9.0f * p.bcReso + 0.6f, 0.05f);
    s.dirtSvfL.design(d.cutoff, d.damping, sr);
    s.dirtSvfR.design(d.cutoff, d.damping, sr);
    d.filterOn = p.bcReso > 0.2f || p.bcCutoff < 19800.0f;
    d.softclipOn = p.bcSoftclip;
    d.softNorm = std::tanh(1.4f);
    return d;
}

} // namespace talmo::stages
