#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"

#include <cmath>

namespace talmo::stages
{

/** The widener's lines, band-split filters and LFO (all engine members). */
struct WidenerState
{
    dsp::DelayLine& lineA;
    dsp::DelayLine& lineB;
    dsp::OnePole& lowL;
    dsp::OnePole& lowR;
    float& lfoPhase;
};

/** Keeps the lows mono, raises the side of the highs and adds a modulated, decorrelated side component. */
struct Widener
{
    static constexpr float twoPi = 6.28318530717958647692f;

    float width = 0;
    float lfoStep = 0;
    float sampleRate = 48000;
    bool on = false;

    /** Per-block values; also sets the 170 Hz split of both channels. */
    static Widener forBlock(const Params& p, float sampleRate, WidenerState& s);

    void tick(float& l, float& r, WidenerState& s) const
    {
        s.lfoPhase += lfoStep;
        if (s.lfoPhase >= 1.0f)
            s.lfoPhase -= 1.0f;
        const float sn = std::sin(twoPi * s.lfoPhase);
        const float cs = std::cos(twoPi * s.lfoPhase);

        const float lowL = s.lowL.lowpass(l);
        const float lowR = s.lowR.lowpass(r);
        const float hiL = l - lowL;
        const float hiR = r - lowR;
        const float midHi = (hiL + hiR) * 0.5f;
        const float sideHi = (hiL - hiR) * 0.5f;
        const float lowMono = (lowL + lowR) * 0.5f;

        s.lineA.write(midHi);
        s.lineB.write(midHi);
        const float a = s.lineA.read((sn * 0.0018f + 0.007f) * sampleRate);
        const float b = s.lineB.read((cs * 0.0018f + 0.009f) * sampleRate);

        const float m = lowMono + midHi;
        const float side = (1.0f + width) * sideHi;
        const float e = 0.6f * width * (a - b);
        l = m + side + e;
        r = m - side - e;
    }
};

} // namespace talmo::stages
