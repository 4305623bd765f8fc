#pragma once

#include "Meters.h"
#include "Params.h"
#include "ReferenceDsp.h"
#include "ReferenceStages.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace talmo::reference
{

/** The engine as first written, literally from its formulas, with the sample type as a parameter: in single
    precision (ReferenceEngine) the reference for the optimised engine, in double precision (PreciseEngine) the
    same formulas nearly free of rounding. Outputs, taps and meters stay single precision. */
template <class T>
class Engine
{
public:
    /** Optional per-layer capture buffers of at least the block length. */
    struct Taps
    {
        float* layer1 = nullptr;
        float* layer2 = nullptr;
        float* layer3 = nullptr;
    };

    struct Voice
    {
        bool active = false;
        int32_t note = 36;
        double age = 0;
        double endAge = 1e9;
        double phase1 = 0, phase2 = 0, phase3 = 0;
        float fade = 1.0f; // the voice timing stays in single precision, as it is defined
        float fadeStep = 0;
        Svf<T> clickFilter;
        Svf<T> noiseFilter;
        uint32_t rng = 2654435769u;
    };

    using Comb = RumbleComb<T>;

    Engine() = default;

    /** Sizes every buffer for the rate and resets all state. Allocates. */
    void prepare(double sampleRate, int maximumBlockSize);

    /** Renders n samples into both outputs (overwriting them). Hits must be sorted by offset. */
    void process(float* left, float* right, int numSamples, const Params& params, const MidiHit* hits, int numHits,
                 const Taps* taps);

    /** One sample of one voice: writes the three layer samples and advances the voice. */
    void renderVoice(Voice& voice, const Params& params, T pitchRatio, T* out) const;

    /** Designs the four EQ bands for the four gains (dB) at a sample rate. */
    static void designEq(Biquad<T>* bands, const float* gainsDb, double sampleRate);

    bool isPrepared() const { return prepared; }

    /** How many samples the output lags the input: what the host is told as latency. The limiter reads its
        delay line at distance lookaheadSamples after writing, which is lookaheadSamples - 1 samples back. */
    int latencySamples() const { return std::max(lookaheadSamples - 1, 0); }

    // Engine state, in order.
    T sampleRate = 48000.0f;
    std::array<Voice, 3> voices {};
    uint32_t hitCounter = 0;
    Meters* meters = nullptr;

    OnePole<T> odToneL, odToneR, odDcL, odDcR;
    Svf<T> dirtSvfL, dirtSvfR;
    T holdL = 0, holdR = 0;
    float holdPhase = 1.0f;
    std::array<Comb, 6> combs {};
    std::array<DelayLine<T>, 3> allpasses {};
    Svf<T> rumbleSvf1, rumbleSvf2;
    OnePole<T> rumbleHp;
    T duckEnv = 0;
    DelayLine<T> widenLineA, widenLineB, delayLineA, delayLineB;
    OnePole<T> widenLowL, widenLowR, delayHpA, delayHpB, delayLpA, delayLpB;
    T lfoPhase = 0;
    T delaySamples = -1.0f;
    std::array<Biquad<T>, 4> eqL {}, eqR {};
    T eqKey = 1e9f;
    T compEnvDb = 0;
    DelayLine<T> limDelayL, limDelayR;
    std::array<T, 256> gainRing {};
    int32_t ringIndex = 0;
    int32_t lookaheadSamples = 64;
    T limGain = 1.0f;
    T masterGain = -1.0f;
    T rmsSqL = 0, rmsSqR = 0;

private:
    /** Values computed once per block from the parameters, and the block's meter maxima. */
    struct Block
    {
        std::array<bool, 3> enabled {};
        std::array<T, 3> panL {}, panR {};
        std::array<T, 3> layerPeak {};

        Overdrive<T> overdrive;
        Dirt<T> dirt;
        Rumble<T> rumble;
        Widener<T> widener;
        PingPongDelay<T> delay;
        Compressor<T> compressor;
        Limiter<T> limiter;

        T compReductionDb = 0;
        LimiterReadings<T> limiterReadings;
    };

    /** References to the stage states, gathered once per block. */
    struct ChainState
    {
        RumbleState<T> rumble;
        WidenerState<T> widener;
        PingPongState<T> delay;
        LimiterState<T> limiter;
    };

    ChainState chainState();
    void setupBlock(const Params& params, ChainState& chain);
    void updateEq(const Params& params);
    void trigger(int note);
    void renderSample(const Params& params, T& l, T& r, T* tapSums);
    void runChain(ChainState& s, T& l, T& r);
    void publishMeters();

    Block block;
    std::array<T, 4> eqGains {}; // the gains of the last EQ design
    bool prepared = false;
};

using ReferenceEngine = Engine<float>;
using PreciseEngine = Engine<double>;

} // namespace talmo::reference
