#pragma once

#include "Params.h"
#include "dsp/OnePole.h"

#include <algorithm>
#include <cmath>

namespace talmo::stages
{

/** Waveshaper with four characters, tone low-pass, dry/wet mix and optional hard clip. */
struct Overdrive
{
    enum Mode : int
    {
        tube = 0,
        diode = 1,
        germanium = 2,
        fuzz = 3
    };

    int mode = tube;
    float gain = 1;  // G
    float norm = 1;  // N
    float mix = 0;
    float toneCoef = 0;
    float dcCoef = 0;
    bool clip = false;
    bool on = false;

    static Overdrive forBlock(const Params& p, float sampleRate);

    /** The character's curve for a driven input u, before normalising (no DC blocking). */
    static float curve(int mode, float u)
    {
        switch (mode)
        {
            case diode:
                return u >= 0.0f ? 1.0f - std::exp(-u) : -(1.0f - std::exp(u));
            case germanium:
                return u >= 0.0f ? std::tanh(u) : 0.75f * std::tanh(1.6f * u);
            case fuzz:
            {
                const float c = std::clamp(1.4f * std::tanh(u), -1.0f, 1.0f);
                return 0.8f * c + 0.35f * std::fabs(c);
            }
            default:
                return std::tanh(u + 0.25f) - std::tanh(0.25f);
        }
    }

    float tick(float x, dsp::OnePole& tone, dsp::OnePole& dc) const
    {
        float y = curve(mode, gain * x) * norm;
        if (mode == fuzz)
        {
            dc.state += (y - dc.state) * dcCoef;
            y = y - dc.state;
        }
        tone.state += (y - tone.state) * toneCoef;
        float out = x + (tone.state - x) * mix;
        if (clip)
            out = std::clamp(out, -1.0f, 1.0f);
        return out;
    }
};

} // namespace talmo::stages
