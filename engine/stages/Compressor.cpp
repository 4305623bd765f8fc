#include "stages/Compressor.h"

namespace talmo::stages
{

Compressor Compressor::forBlock(const Params& p, float sr)
{
    Compressor c;
    c.threshold = p.cpThresh;
    c.slope = 1.0f - 1.0f / p.cpRatio;
    c.attack = std::exp(-1.0f / (std::max(p.cpAttack, 0.05f) * 0.001f * sr));
    c.release = std::exp(-1.0f / (std::max(p.cpRelease, 5.0f) * 0.001f * sr));
    c.makeup = std::pow(10.0f, p.cpMakeup / 20.0f);
    c.drive = std::pow(10.0f, p.lmDrive / 20.0f);
    return c;
}

} // namespace talmo::stages
