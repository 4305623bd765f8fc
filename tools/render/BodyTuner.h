#pragma once

#include "ProcessorRender.h"

#include <functional>

namespace talmo::cli
{

/** What the tuner needs to know of the sound: the body's tuning range and its pitch-envelope shape. */
struct BodyShape
{
    float tuneMin = 30, tuneMax = 90; // l1_tune range, Hz
    double pitchRatio = 1.0;          // of the played note (1 with fixed_note on)
    double penvSemitones = 24;
    double ptimeMs = 32;
    double decaySeconds = 0.55;
};

/** The part of the render where the body's pitch has settled: it starts when the sweep is within
    kSettledCents of the tuned pitch and ends before the body's tail fade, at least kMinWindowSeconds
    long (earlier when the body is too short to allow it). */
struct SettledWindow
{
    static constexpr double kSettledCents = 1.0;
    static constexpr double kMinWindowSeconds = 0.1;
    static constexpr double kMinPeriods = 4.0;
    static constexpr double kTailFadeStart = 1.3; // times the body decay

    double startSeconds = 0;
    double lengthSeconds = 0;

    static SettledWindow of(const BodyShape& body, double targetHz);
};

struct TuneResult
{
    float l1Tune = 0;     // the value chosen, as the parameter holds it
    double settledHz = 0; // measured from its render
    double cents = 0;     // settledHz against the target
    int renders = 0;
};

/** Renders the sound with an l1_tune value and returns the value the parameter then holds. */
using TunedRender = std::function<StereoRender(float requestedTune, float& heldTune)>;

class BodyTuner
{
public:
    static constexpr double kToleranceCents = 3.0;
    static constexpr double kGoalCents = 0.5;
    static constexpr int kMaxRenders = 8;

    /** Iterates renders until the measured settled fundamental is within kGoalCents of the note (or
        no better value can be had), and returns the best. Throws a usage error when the note is outside
        the body's range, when the render has no body fundamental, or when the measurement cannot reach
        kToleranceCents: the note is out of this sound's reach either way. */
    static TuneResult tune(int targetMidi, const BodyShape& body, int sampleRate, const TunedRender& render);

    /** Lowest and highest notes the body can reach within the tolerance. */
    static std::pair<int, int> reachableNotes(const BodyShape& body);
};

} // namespace talmo::cli
