/*
 * Derives one block's shaping, filter and mix constants from the parameters.
 */
#include "stages/Overdrive.h"

namespace talmo::stages
{

Overdrive Overdrive::forBlock(const Params& p, float sr)
{
    Overdrive o;
    o.mode = std::clamp(p.odMode, static_cast<int32_t>(tube), static_cast<int32_t>(fuzz));
    const float d2 = p.odDrive * p.odDrive;
    o.gain = o.mode == fuzz ? d2 * 90.0f + 1.0f : d2 * 30.0f + 1.0f;
    o.norm = 1.0f / std::max(curve(o.mode, o.gain), 0.05f);
    // Tone 0 gives 500 Hz, 0.5 gives 3000, 1 gives 18000.
    const float fc = 500.0f * std::pow(36.0f, p.odTone);
    o.toneCoef = dsp::OnePole::coefFor(std::max(fc, 1.0f), sr);
    o.dcCoef = dsp::OnePole::coefFor(18.0f, sr);
    o.mix = p.odMix;
    o.clip = p.odClip;
    // Clipping still acts at zero mix, so it alone keeps the stage on.
    o.on = p.odMix > 0.0005f || p.odClip;
    return o;
}

} // namespace talmo::stages
