#pragma once

#include "Meters.h"
#include "Params.h"
#include "dsp/Biquad.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "dsp/Svf.h"
#include "stages/Compressor.h"
#include "stages/Dirt.h"
#include "stages/Equaliser.h"
#include "stages/Limiter.h"
#include "stages/Overdrive.h"
#include "stages/PingPongDelay.h"
#include "stages/Rumble.h"
#include "stages/Widener.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace talmo
{

/** Three-voice kick synthesizer with a fixed stereo effects chain, rendered sample by sample. */
class KickEngine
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

        /** For the fast renderer: a pitch sweep 2^(depth e^(-t / time)) carried from sample to sample as
            e and 2^(depth e), valid at `age` for the depth and time it was set up with. */
        struct Sweep
        {
            double decay = 1.0, ratio = 1.0;
            double age = -1.0; // none yet
            float depth = 0, time = 0;
        };
        std::array<Sweep, 2> sweeps {}; // layers 1 and 2
        Sweep drop {};                  // layer 3's e^(-t / 1.5 ms)
    };

    KickEngine() = default;

    /** Sizes every buffer for the rate and resets all state. Allocates. */
    void prepare(double sampleRate, int maximumBlockSize);

    /** Returns a prepared engine to the state prepare leaves, the count of hits too: it then renders what a
        fresh engine prepared at the same rate would. Allocates nothing. */
    void reset();

    /** Renders n samples into both outputs (overwriting them). Hits must be sorted by offset. */
    void process(float* left, float* right, int numSamples, const Params& params, const MidiHit* hits, int numHits,
                 const Taps* taps);

    /** Designs the four EQ bands for the four gains (dB) at a sample rate. */
    static void designEq(dsp::Biquad* bands, const float* gainsDb, double sampleRate);

    bool isPrepared() const { return prepared; }

    /** True while no voice sounds and every stage is at rest: a block without a note is then silence, and only
        the states that silence still moves (phases, glides, envelopes) advance, as the sample loop would move
        them. */
    bool isResting() const { return resting; }

    /** How many samples the output lags the input: what the host is told as latency. The limiter reads its
        delay line at distance lookaheadSamples after writing, which is lookaheadSamples - 1 samples back. */
    int latencySamples() const { return std::max(limiter.lookaheadSamples - 1, 0); }

    // Engine state, in order.
    float sampleRate = 48000.0f;
    std::array<Voice, 3> voices {};
    uint32_t hitCounter = 0;
    Meters* meters = nullptr;

    // Each stage's state, in chain order.
    stages::OverdriveState overdrive;
    stages::DirtState dirt;
    stages::RumbleState rumble;
    stages::WidenerState widener;
    stages::PingPongState delay;
    stages::EqualiserState equaliser;
    stages::CompressorState compressor;
    stages::LimiterState limiter;

    /** False (the default) renders with the fast approximations, which the accuracy rule holds to the exact
        path in what a listener hears. True renders with the standard library's functions throughout: the output
        is then bit-identical to a plain sample-by-sample transcription of the formulas. Set while the engine is
        not running. */
    bool exactMath = false;

    /** With exactMath, the equaliser keeps the default path's double-precision states: exact arithmetic in every
        other respect. The states' precision is no approximation, so this is the exact path the default path's
        faster arithmetic is measured against. Set while the engine is not running. */
    bool exactWithPreciseEq = false;

    /** False renders blocks of silence at rest through every stage, sample by sample: what the idle step is
        measured against. Set while the engine is not running. */
    bool skipSilence = true;

private:
    static constexpr int kChunk = stages::kPassLength;

    /** Samples between two tests of whether the chain has come to rest, while no voice sounds. */
    static constexpr int kRestCheckPeriod = 2048;

    /** The default path takes a tail for ended once no state holds more than this, scaled down by the gains
        after the chain's filters and by kStageGainMargin for the gain within the stages (the reverb's combs
        to its output): about -120 dBFS at the output. The exact path rests on exact zeros alone. */
    static constexpr float kTailFloor = 1e-6f;
    static constexpr float kStageGainMargin = 8.0f;

    /** Per-block constants of one layer. */
    struct LayerSetup
    {
        float tune = 0;       // Hz, before the note's pitch ratio
        float sweepDepth = 0; // penv / 12
        float sweepTime = 1;  // ptime in seconds
        float radians = 0;    // phase offset
        float decay = 1;
        float drive = 0;
        float driveGain = 1, driveNorm = 1; // gd and tanh(gd)
        float envPower = 0;                 // exponent of the envelope that shortens driven tails
        float vol = 0;
        bool driven = false;
    };

    /** Per-block constants shared by all voices. */
    struct VoiceSetup
    {
        std::array<LayerSetup, 3> layers {};
        bool fixedNote = true;
        float colour = 0;       // of layer 3
        float noiseDamping = 1; // k of the layer-3 noise filter
        float toneWeight = 0;   // w
        float noiseWeight = 1;  // 1 - 0.7 w
        double endAge = 1e9;
    };

    /** Values computed once per block from the parameters, and the block's meter maxima. */
    struct Block
    {
        std::array<bool, 3> enabled {};
        std::array<float, 3> panL {}, panR {};
        std::array<float, 3> layerPeak {};
        VoiceSetup voice;

        stages::Overdrive overdrive;
        stages::Dirt dirt;
        stages::Rumble rumble;
        stages::Widener widener;
        stages::PingPongDelay delay;
        stages::Compressor compressor;
        stages::Limiter limiter;

        float compReductionDb = 0;
        stages::LimiterReadings limiterReadings;
    };

    /** The rate and every row's value bits, in table order: a stage's coefficients are recomputed only when
        the rate or a row feeding that stage changes. */
    struct BlockKey
    {
        std::array<uint32_t, 1 + kParamCount> bits {};
    };

    /** Every signal state as prepare leaves it, the sizes kept: allocates nothing. */
    void resetState();

    /** Renders a kick through every stage and returns to the state of resetState, so that the audio thread's
        first block pays none of the first calls' costs (the dynamic linker binding the maths functions, the
        first touches of code and of the lines). */
    void warmUp();

    /** Silences the block (outputs and taps) and resets every state and the block's readings. */
    void recoverFromNonFinite(float* left, float* right, int numSamples, const Taps* taps);

    /** Calls f with each stage's state in chain order. */
    template <class F>
    void eachStage(F&& f)
    {
        f(overdrive);
        f(dirt);
        f(rumble);
        f(widener);
        f(delay);
        f(equaliser);
        f(compressor);
        f(limiter);
    }

    void setupBlock(const Params& params);
    void computeCoefficients(const Params& params, const BlockKey& key);
    void setupVoices(const Params& params);
    void trigger(int note);
    void renderPass(float* l, float* r, int n, float* tapSums[3], bool exactUpstream);
    void renderVoicePass(Voice& v, int n, float* l, float* r, float* tapSums[3], bool exactUpstream);
    template <class Down>
    void runChainPass(float* l, float* r, int n, bool exactUpstream);
    float restFloor() const;
    bool chainRests(float floor);
    void clearTails();
    void checkRest();
    void idleBlock(int n);
    void publishMeters();

    /** Renders n samples of one voice's layers (already triggered, n <= kChunk), exactly as the plain
        sample-by-sample formulas would when M is ExactMath. */
    template <class M>
    void renderVoiceBlock(Voice& v, int n, float* out1, float* out2, float* out3) const;

    static BlockKey keyOf(const Params& p, float sampleRate);

    Block block;
    BlockKey blockKey {};
    bool blockValid = false;
    bool resting = false;
    int untilRestCheck = kRestCheckPeriod;
    bool prepared = false;
};

} // namespace talmo
