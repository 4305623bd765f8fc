#pragma once

#include "Meters.h"
#include "Params.h"
#include "ReferenceStages.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace talmo::reference
{

/** The engine as first written, literally from its formulas: the reference for the optimised engine. */
class ReferenceEngine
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
        float fade = 1.0f;
        float fadeStep = 0;
        dsp::Svf clickFilter;
        dsp::Svf noiseFilter;
        uint32_t rng = 2654435769u;
    };

    using Comb = RumbleComb;

    ReferenceEngine() = default;

    /** Sizes every buffer for the rate and resets all state. Allocates. */
    void prepare(double sampleRate, int maximumBlockSize);

    /** Renders n samples into both outputs (overwriting them). Hits must be sorted by offset. */
    void process(float* left, float* right, int numSamples, const Params& params, const MidiHit* hits, int numHits,
                 const Taps* taps);

    /** One sample of one voice: writes the three layer samples and advances the voice. */
    void renderVoice(Voice& voice, const Params& params, float pitchRatio, float* out) const;

    /** Designs the four EQ bands for the four gains (dB) at a sample rate. */
    static void designEq(dsp::Biquad* bands, const float* gainsDb, double sampleRate);

    bool isPrepared() const { return prepared; }

    /** How many samples the output lags the input: what the host is told as latency. The limiter reads its
        delay line at distance lookaheadSamples after writing, which is lookaheadSamples - 1 samples back. */
    int latencySamples() const { return std::max(lookaheadSamples - 1, 0); }

    // Engine state, in order.
    float sampleRate = 48000.0f;
    std::array<Voice, 3> voices {};
    uint32_t hitCounter = 0;
    Meters* meters = nullptr;

    dsp::OnePole odToneL, odToneR, odDcL, odDcR;
    dsp::Svf dirtSvfL, dirtSvfR;
    float holdL = 0, holdR = 0, holdPhase = 1.0f;
    std::array<Comb, 6> combs {};
    std::array<dsp::DelayLine, 3> allpasses {};
    dsp::Svf rumbleSvf1, rumbleSvf2;
    dsp::OnePole rumbleHp;
    float duckEnv = 0;
    dsp::DelayLine widenLineA, widenLineB, delayLineA, delayLineB;
    dsp::OnePole widenLowL, widenLowR, delayHpA, delayHpB, delayLpA, delayLpB;
    float lfoPhase = 0;
    float delaySamples = -1.0f;
    std::array<dsp::Biquad, 4> eqL {}, eqR {};
    float eqKey = 1e9f;
    float compEnvDb = 0;
    dsp::DelayLine limDelayL, limDelayR;
    std::array<float, 256> gainRing {};
    int32_t ringIndex = 0;
    int32_t lookaheadSamples = 64;
    float limGain = 1.0f;
    float masterGain = -1.0f;
    float rmsSqL = 0, rmsSqR = 0;

private:
    /** Values computed once per block from the parameters, and the block's meter maxima. */
    struct Block
    {
        std::array<bool, 3> enabled {};
        std::array<float, 3> panL {}, panR {};
        std::array<float, 3> layerPeak {};

        Overdrive overdrive;
        Dirt dirt;
        Rumble rumble;
        Widener widener;
        PingPongDelay delay;
        Compressor compressor;
        Limiter limiter;

        float compReductionDb = 0;
        LimiterReadings limiterReadings;
    };

    /** References to the stage states, gathered once per block. */
    struct ChainState
    {
        RumbleState rumble;
        WidenerState widener;
        PingPongState delay;
        LimiterState limiter;
    };

    ChainState chainState();
    void setupBlock(const Params& params, ChainState& chain);
    void updateEq(const Params& params);
    void trigger(int note);
    void renderSample(const Params& params, float& l, float& r, float* tapSums);
    void runChain(ChainState& s, float& l, float& r);
    void publishMeters();

    Block block;
    std::array<float, 4> eqGains {}; // the gains of the last EQ design
    bool prepared = false;
};

} // namespace talmo::reference
