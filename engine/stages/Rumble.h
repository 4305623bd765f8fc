#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "dsp/Svf.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace talmo::stages
{

/** One feedback comb of the rumble reverb with its damping state. */
struct RumbleComb
{
    dsp::DelayLine line;
    float damp = 0;
};

/** The reverb, filter and ducking state the rumble works on (all engine members). */
struct RumbleState
{
    std::array<RumbleComb, 6>& combs;
    std::array<dsp::DelayLine, 3>& allpasses;
    dsp::Svf& svf1;
    dsp::Svf& svf2;
    dsp::OnePole& highpass;
    float& duckEnv;
};

/** Ducked, saturated and band-limited comb/allpass reverb mixed in mono under both channels. */
struct Rumble
{
    static constexpr float lowpassDamping = 1.4144272f;

    float feedback = 0.7f; // P
    float duckAttack = 0, duckRelease = 0;
    float duck = 0, amount = 0;
    bool on = false;

    /** Per-block values; also designs both low-pass filters and the 28 Hz high-pass. */
    static Rumble forBlock(const Params& p, float sampleRate, RumbleState& s);

    /** Envelope follower on the mono input; runs every sample, on or off. */
    void follow(float m, float& env) const
    {
        const float a = std::fabs(m);
        const float c = a > env ? duckAttack : duckRelease;
        env = a + (env - a) * c;
    }

    /** The reverb's wet sample for a mono input; advances every line. */
    static float reverb(float m, float feedback, RumbleState& s)
    {
        const float x = m * 0.06f;
        float sum = 0;
        for (auto& comb : s.combs)
        {
            float& slot = comb.line.current();
            const float y = slot;
            comb.damp = y * 0.75f + comb.damp * 0.25f;
            slot = comb.damp * feedback + x;
            comb.line.advance();
            sum += y;
        }
        float v = sum;
        for (auto& ap : s.allpasses)
        {
            float& slot = ap.current();
            const float b = slot;
            slot = b * 0.5f + v;
            ap.advance();
            v = b - v;
        }
        return v;
    }

    void tick(float& l, float& r, RumbleState& s) const
    {
        const float m = (l + r) * 0.5f;
        follow(m, s.duckEnv);
        if (!on)
            return;
        const float v = reverb(m, feedback, s);
        s.svf1.tick(std::tanh(2.2f * v));
        s.svf2.tick(s.svf1.low);
        const float h = s.highpass.highpass(s.svf2.low);
        const float d = std::clamp(2.2f * s.duckEnv, 0.0f, 1.0f) * duck;
        const float rumble = h * amount * 1.1f * (1.0f - d);
        l += rumble;
        r += rumble;
    }
};

} // namespace talmo::stages
