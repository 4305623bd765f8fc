#pragma once

#include "Params.h"
#include "dsp/Svf.h"

#include <cmath>

namespace talmo::stages
{

/** Lo-fi section: sample and hold, bit crush, resonant low-pass and soft clip, each off at its neutral end. */
struct Dirt
{
    float holdStep = 1;
    float levels = 8388608.0f; // quantiser steps per unit
    float cutoff = 20000;
    float damping = 1;          // k = 1 / Q
    float softNorm = 1;         // tanh(1.4)
    bool holdOn = false, crushOn = false, filterOn = false, softclipOn = false;

    /** Per-block values; also designs both filters. */
    static Dirt forBlock(const Params& p, float sampleRate, dsp::Svf& svfL, dsp::Svf& svfR);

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

    float softclip(float v) const { return std::tanh(1.4f * v) / softNorm; }

    void tick(float& l, float& r, float& holdL, float& holdR, float& phase, dsp::Svf& svfL, dsp::Svf& svfR) const
    {
        if (holdOn)
            hold(l, r, holdL, holdR, phase);
        if (crushOn)
        {
            l = crush(l);
            r = crush(r);
        }
        if (filterOn)
        {
            svfL.tick(l);
            svfR.tick(r);
            l = svfL.low;
            r = svfR.low;
        }
        if (softclipOn)
        {
            l = softclip(l);
            r = softclip(r);
        }
    }
};

} // namespace talmo::stages
