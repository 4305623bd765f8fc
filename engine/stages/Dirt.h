#pragma once

#include "Params.h"
#include "dsp/Svf.h"
#include "stages/FastMath.h"
#include "stages/Lanes.h"
#include "stages/Rest.h"

#include <cmath>

namespace talmo::stages
{

/** The low-passes of both channels and the sample and hold's pair and phase. */
struct DirtState
{
    dsp::Svf dirtSvfL, dirtSvfR;
    float holdL = 0, holdR = 0, holdPhase = 1.0f;

    void prepare(float /*sampleRate*/) { reset(); }

    void reset()
    {
        dirtSvfL.resetState();
        dirtSvfR.resetState();
        holdL = holdR = 0;
        holdPhase = 1.0f;
    }
};

/** Lo-fi section: sample and hold, bit crush, resonant low-pass and soft clip, each off at its neutral end. */
struct Dirt
{
    float holdStep = 1;
    float levels = 8388608.0f; // quantiser steps per unit
    float cutoff = 20000;
    float damping = 1;  // k = 1 / Q
    float softNorm = 1; // tanh(1.4)
    bool holdOn = false, crushOn = false, filterOn = false, softclipOn = false;

    /** Per-block values; also designs both filters. */
    static Dirt forBlock(const Params& p, float sampleRate, DirtState& s);

    bool on() const { return holdOn || crushOn || filterOn || softclipOn; }

    /** Sample and hold of the pair; the held pair replaces the input between captures. */
    void hold(float& l, float& r, float& holdL, float& holdR, float& phase) const
    {
        phase += holdStep;
        if (phase >= 1.0f)
        {
            phase -= 1.0f;
            holdL = l;
            holdR = r;
        }
        else
        {
            l = holdL;
            r = holdR;
        }
    }

    float crush(float v) const { return std::round(v * levels) / levels; }

    template <class M = ExactMath>
    float softclip(float v) const
    {
        return M::tanh(1.4f * v) / softNorm;
    }

    template <class M = ExactMath>
    void tick(float& l, float& r, DirtState& s) const
    {
        process<M>(&l, &r, 1, s);
    }

    /** The four processes in order, each over the whole buffer. */
    template <class M = ExactMath>
    void process(float* l, float* r, int n, DirtState& s) const
    {
        holdAndCrush(l, r, n, s);
        if (filterOn)
            lowpass(l, r, n, s.dirtSvfL, s.dirtSvfR);
        softclipAll<M>(l, r, n);
    }

    /** The first two processes, where they are on. */
    void holdAndCrush(float* l, float* r, int n, DirtState& s) const
    {
        if (holdOn)
        {
            // hold() without its branch, which follows the irregular capture pattern: a captured pair is the
            // input itself, so every output is the held pair after the capture decision.
            float hl = s.holdL, hr = s.holdR, ph = s.holdPhase;
            const float step = holdStep;
            for (int i = 0; i < n; ++i)
            {
                ph += step;
                const bool capture = ph >= 1.0f;
                ph = capture ? ph - 1.0f : ph;
                hl = capture ? l[i] : hl;
                hr = capture ? r[i] : hr;
                l[i] = hl;
                r[i] = hr;
            }
            s.holdL = hl;
            s.holdR = hr;
            s.holdPhase = ph;
        }
        if (crushOn)
            for (int i = 0; i < n; ++i)
            {
                l[i] = crush(l[i]);
                r[i] = crush(r[i]);
            }
    }

    /** The last process, where it is on. */
    template <class M = ExactMath>
    void softclipAll(float* l, float* r, int n) const
    {
        if (softclipOn)
            for (int i = 0; i < n; ++i)
            {
                l[i] = softclip<M>(l[i]);
                r[i] = softclip<M>(r[i]);
            }
    }

    /** Silence leaves the stage silent when the held pair (while holding) and the filter (while on) hold no
        more than the floor; the hold phase still moves (idle). */
    bool rests(float floor, const DirtState& s) const
    {
        return (!holdOn || rest::allQuiet(floor, s.holdL, s.holdR)) &&
               (!filterOn || rest::allQuiet(floor, s.dirtSvfL, s.dirtSvfR));
    }

    /** Zeroes what rests tests. */
    void clear(DirtState& s) const
    {
        if (holdOn)
            rest::clearAll(s.holdL, s.holdR);
        if (filterOn)
            rest::clearAll(s.dirtSvfL, s.dirtSvfR);
    }

    /** n samples of silence at rest: the hold phase steps as hold() steps it. */
    void idle(DirtState& s, int n) const
    {
        if (!holdOn)
            return;
        float phase = s.holdPhase;
        for (int i = 0; i < n; ++i)
        {
            phase += holdStep;
            if (phase >= 1.0f)
                phase -= 1.0f;
        }
        s.holdPhase = phase;
    }

private:
    /** Both channels at once, one per lane. */
    static void lowpass(float* l, float* r, int n, dsp::Svf& fl, dsp::Svf& fr)
    {
        if (n <= 0)
            return;
        const dsp::Svf both[2] = { fl, fr };
        SvfLanes f = SvfLanes::of(both, 2);
        float lastL = 0, lastR = 0;
        for (int i = 0; i < n; ++i)
        {
            lastL = l[i];
            lastR = r[i];
            f.tick(lanes(lastL, lastR, 0.0f, 0.0f));
            l[i] = f.low[0];
            r[i] = f.low[1];
        }
        f.store(fl, 0, lastL);
        f.store(fr, 1, lastR);
    }
};

} // namespace talmo::stages
