#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"

namespace talmo::stages
{

/** The delay's lines, filters and smoothed time (all engine members). */
struct PingPongState
{
    dsp::DelayLine& lineA;
    dsp::DelayLine& lineB;
    dsp::OnePole& hpA;
    dsp::OnePole& hpB;
    dsp::OnePole& lpA;
    dsp::OnePole& lpB;
    float& delaySamples;
};

/** Filtered ping-pong delay: the mono sum enters line A, each repeat crosses to the other side. */
struct PingPongDelay
{
    static constexpr float glide = 0.0005f;

    float target = 0; // D, in samples
    float feedback = 0;
    float wet = 0;
    bool on = false;

    /** Per-block values; sets the filter corners and, after prepare or while off, the delay time. */
    static PingPongDelay forBlock(const Params& p, float sampleRate, PingPongState& s);

    void tick(float& l, float& r, PingPongState& s) const
    {
        s.delaySamples += (target - s.delaySamples) * glide;
        const float dA = s.lineA.read(s.delaySamples);
        const float dB = s.lineB.read(s.delaySamples);
        s.lineA.write(s.lpA.lowpass(s.hpA.highpass((l + r) * 0.5f + feedback * dB)));
        s.lineB.write(s.lpB.lowpass(s.hpB.highpass(feedback * dA)));
        l += wet * dA;
        r += wet * dB;
    }

    /** While off: silence enters both lines so they drain. */
    static void idle(PingPongState& s)
    {
        s.lineA.write(0.0f);
        s.lineB.write(0.0f);
    }
};

} // namespace talmo::stages
