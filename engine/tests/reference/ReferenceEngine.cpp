/*
 * Renders triggered three-layer voices through a fixed chain of effects, one stereo sample at a
 * time. prepare has to size the buffers first; until then process only writes silence. Each
 * process call derives its block constants, starts hits at their offsets, mixes the active voices,
 * runs the chain over the mix and finally publishes the meter values gathered on the way. Voices,
 * filters and delay lines persist from call to call, while the contents of block are rebuilt for
 * each one.
 */
#include "ReferenceEngine.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace talmo::reference
{

namespace
{
constexpr float kHeadroom = 0.7f;
constexpr float kRetriggerFadeSeconds = 0.004f;
constexpr float kPi = 3.14159265358979323846f;
// Same value as the initial eqKey in the class, so a new engine designs its EQ on the first block.
constexpr float kEqNotDesigned = 1e9f;

// Truncates to whole samples and substitutes floorLength when the result is below minimum. With 4
// and 5, a length of 1920.0 stays 1920 and anything under 5 becomes 4, so no line ends up empty.
int lengthAtLeast(double samples, int floorLength, int minimum)
{
    const int n = static_cast<int>(samples);
    return n < minimum ? floorLength : n;
}

/** Flushes denormal results and inputs to zero while in scope, whatever the caller set. */
class ScopedFlushDenormals
{
public:
#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
    // Decaying filter and delay tails drift into the denormal range, where many processors slow
    // down sharply. The saved control word is put back on leaving the scope, so the caller's
    // floating-point mode is unchanged.
    ScopedFlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(saved); }

private:
    static constexpr unsigned kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040;
    unsigned saved;
#elif defined(__aarch64__)
    ScopedFlushDenormals()
    {
        asm volatile("mrs %0, fpcr" : "=r"(saved));
        asm volatile("msr fpcr, %0" : : "r"(saved | kFlushToZero));
    }
    ~ScopedFlushDenormals() { asm volatile("msr fpcr, %0" : : "r"(saved)); }

private:
    static constexpr unsigned long long kFlushToZero = 1ull << 24;
    unsigned long long saved;
#endif
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;
};
} // namespace

template <class T>
void Engine<T>::prepare(double rate, int /*maximumBlockSize*/)
{
    sampleRate = static_cast<T>(rate);
    const T sr = sampleRate;

    widenLineA.resize(lengthAtLeast(0.04 * sr, 4, 5));
    widenLineB.resize(lengthAtLeast(0.04 * sr, 4, 5));
    delayLineA.resize(lengthAtLeast(1.1 * sr, 4, 5));
    delayLineB.resize(lengthAtLeast(1.1 * sr, 4, 5));
    // The look-ahead is at most 256 samples and read clamps its distance to the length minus 2,
    // here 258, so the limiter's distance is never shortened.
    limDelayL.resize(260);
    limDelayR.resize(260);

    const T s = sr / 44100.0f;
    static constexpr int combLengths[6] = { 1116, 1188, 1277, 1356, 1422, 1491 };
    static constexpr int allpassLengths[3] = { 556, 441, 341 };
    for (size_t i = 0; i < combs.size(); ++i)
    {
        // The tunings are sample counts at 44.1 kHz, scaled to keep their duration: 1116 becomes
        // 1214 at 48 kHz.
        combs[i].line.resize(lengthAtLeast(combLengths[i] * s, 1, 2));
        combs[i].damp = 0;
    }
    for (size_t i = 0; i < allpasses.size(); ++i)
        allpasses[i].resize(lengthAtLeast(allpassLengths[i] * s, 1, 2));

    // 1.5 ms, or 72 samples at 48 kHz. The upper bound is the size of gainRing, which the limiter
    // indexes up to this count.
    lookaheadSamples = std::clamp(static_cast<int32_t>(std::lround(sr * 0.0015f)), 8, 256);

    for (auto& v : voices)
        v = Voice {};

    for (auto* f : { &odToneL, &odToneR, &odDcL, &odDcR, &rumbleHp, &widenLowL, &widenLowR, &delayHpA, &delayHpB,
                     &delayLpA, &delayLpB })
        f->reset();
    for (auto* f : { &dirtSvfL, &dirtSvfR, &rumbleSvf1, &rumbleSvf2 })
        f->resetState();
    holdL = holdR = 0;
    // A full phase makes the sample and hold capture on its first sample instead of repeating the
    // zeroed held pair.
    holdPhase = 1.0f;
    duckEnv = 0;
    // Negative marks the time as unset, so the delay's block setup jumps to the target rather than
    // gliding there. masterGain below uses the same convention.
    delaySamples = -1.0f;
    lfoPhase = 0;
    // The limiter takes the minimum over this ring, so entries left at zero would pull its gain
    // towards silence.
    gainRing.fill(1.0f);
    ringIndex = 0;
    limGain = 1.0f;
    masterGain = -1.0f;
    rmsSqL = rmsSqR = 0;
    eqKey = kEqNotDesigned;
    compEnvDb = 0;
    for (size_t b = 0; b < 4; ++b)
    {
        eqL[b].resetState();
        eqR[b].resetState();
    }
    prepared = true;
}

template <class T>
void Engine<T>::updateEq(const Params& p)
{
    // Redesign when any gain differs from the last design (a weighted key of the gains is not unique and
    // swallows small moves), and on the first block after construction or prepare.
    const float* gains = &p.eqLow;
    bool changed = eqKey == kEqNotDesigned;
    for (size_t b = 0; b < 4; ++b)
        changed = changed || !(gains[b] == eqGains[b]);
    if (!changed)
        return;
    // Only the comparison with kEqNotDesigned reads this key; storing the sum moves it off that
    // marker, and eqGains decides about later changes.
    eqKey = ((p.eqLowMid * 31.0f + p.eqLow) + p.eqHighMid * 977.0f) + p.eqHigh * 30011.0f;
    std::copy(gains, gains + 4, eqGains.begin());
    designEq(eqL.data(), gains, sampleRate);
    designEq(eqR.data(), gains, sampleRate);
}

template <class T>
void Engine<T>::setupBlock(const Params& p, ChainState& chain)
{
    updateEq(p);

    const bool anySolo = p.layers[0].solo || p.layers[1].solo || p.layers[2].solo;
    for (size_t k = 0; k < 3; ++k)
    {
        const auto& layer = p.layers[k];
        // One soloed layer silences all layers that are not soloed, and solo wins over mute on the
        // same layer.
        block.enabled[k] = anySolo ? layer.solo : !layer.mute;
        // Equal-power pan, scaled so that the centre is unity: pan -1 gives gains of 1.414 and 0,
        // pan 0 gives 1 and 1, pan 1 gives 0 and 1.414.
        const T theta = (layer.pan + 1.0f) * kPi / 4.0f;
        block.panL[k] = std::sqrt(2.0f) * std::cos(theta);
        block.panR[k] = std::sqrt(2.0f) * std::sin(theta);
        block.layerPeak[k] = 0;
    }

    const T sr = sampleRate;
    block.overdrive = Overdrive<T>::forBlock(p, sr);
    block.dirt = Dirt<T>::forBlock(p, sr, dirtSvfL, dirtSvfR);
    block.rumble = Rumble<T>::forBlock(p, sr, chain.rumble);
    block.widener = Widener<T>::forBlock(p, sr, chain.widener);
    block.delay = PingPongDelay<T>::forBlock(p, sr, chain.delay);
    block.compressor = Compressor<T>::forBlock(p, sr);
    block.limiter = Limiter<T>::forBlock(p, sr, chain.limiter);
    block.compReductionDb = 0;
    block.limiterReadings = {};
}

template <class T>
typename Engine<T>::ChainState Engine<T>::chainState()
{
    // The initialisers bind by position, so their order must match the members of the state
    // structs. Nearly all are references into the engine, but lookaheadSamples is copied.
    return { { combs, allpasses, rumbleSvf1, rumbleSvf2, rumbleHp, duckEnv },
             { widenLineA, widenLineB, widenLowL, widenLowR, lfoPhase },
             { delayLineA, delayLineB, delayHpA, delayHpB, delayLpA, delayLpB, delaySamples },
             { limDelayL, limDelayR, gainRing, ringIndex, lookaheadSamples, limGain, masterGain, rmsSqL, rmsSqR } };
}

template <class T>
void Engine<T>::trigger(int note)
{
    // Sounding voices fade out over 4 ms, 192 samples at 48 kHz. Voices already fading keep their
    // step, so a quick series of hits does not restart or stretch the fade.
    const float step = 1.0f / (static_cast<float>(sampleRate) * kRetriggerFadeSeconds);
    for (auto& v : voices)
        if (v.active && v.fadeStep == 0.0f)
            v.fadeStep = step;

    size_t chosen = voices.size();
    for (size_t i = 0; i < voices.size(); ++i)
        if (!voices[i].active)
        {
            chosen = i;
            break;
        }
    if (chosen == voices.size())
    {
        // With every voice busy, the one with the lowest fade level is replaced, as cutting it off
        // is least audible; on a tie the lowest index goes.
        chosen = 0;
        for (size_t i = 1; i < voices.size(); ++i)
            if (voices[i].fade < voices[chosen].fade)
                chosen = i;
    }

    Voice& v = voices[chosen];
    v = Voice {};
    v.active = true;
    v.note = note;
    const uint32_t c = hitCounter;
    // The seed depends only on the hit count, so equal counts repeat the same seed. The multiplier
    // is odd, so different counts give different seeds modulo 2^32, before zero is replaced by 1.
    v.rng = c * 2654435761u + 2673524504u;
    if (v.rng == 0)
        v.rng = 1;
    hitCounter = c + 1;

    if (meters != nullptr)
        meters->hitCount.fetch_add(1, std::memory_order_relaxed);
}

template <class T>
void Engine<T>::renderSample(const Params& p, T& l, T& r, T* tapSums)
{
    l = r = 0;
    for (auto& v : voices)
    {
        if (!v.active)
            continue;
        // Note 36 plays at the original pitch and each 12 notes double it, so note 48 gives 2.
        const T ratio = p.fixedNote ? 1.0f : std::exp2(static_cast<T>(v.note - 36) / 12.0f);
        T s[3];
        renderVoice(v, p, ratio, s);
        const T f = v.fade;
        for (size_t k = 0; k < 3; ++k)
        {
            const T x = s[k] * f;
            if (block.enabled[k])
            {
                l += x * block.panL[k];
                r += x * block.panR[k];
                // Taps take the faded signal before panning and headroom, summed over voices; a
                // disabled layer adds nothing. The caller must zero the sums for each sample.
                tapSums[k] += x;
            }
            // Tracks the loudest single voice, not the sum of voices, and includes disabled
            // layers, which publishMeters then reports as 0.
            block.layerPeak[k] = std::max<T>(block.layerPeak[k], std::fabs(x));
        }
        if (v.fadeStep > 0.0f)
        {
            v.fade -= v.fadeStep;
            if (v.fade <= 0.0f)
                v.active = false;
        }
        if (v.age > v.endAge)
            v.active = false;
    }
}

template <class T>
void Engine<T>::runChain(ChainState& s, T& l, T& r)
{
    const Block& b = block;
    if (b.overdrive.on)
    {
        l = b.overdrive.tick(l, odToneL, odDcL);
        r = b.overdrive.tick(r, odToneR, odDcR);
    }
    b.dirt.tick(l, r, holdL, holdR, holdPhase, dirtSvfL, dirtSvfR);
    // Called without testing its on flag, because the ducking envelope has to keep following the
    // input while the rumble is off.
    b.rumble.tick(l, r, s.rumble);
    if (b.widener.on)
        b.widener.tick(l, r, s.widener);
    // The lines keep moving while the delay is off, so old echoes are overwritten with silence
    // instead of returning when it is switched on again.
    if (b.delay.on)
        b.delay.tick(l, r, s.delay);
    else
        PingPongDelay<T>::idle(s.delay);
    l = Equaliser<T>::tick(l, eqL);
    r = Equaliser<T>::tick(r, eqR);
    block.compReductionDb = std::max<T>(block.compReductionDb, b.compressor.tick(l, r, compEnvDb));
    b.limiter.tick(l, r, s.limiter, block.limiterReadings);
}

template <class T>
void Engine<T>::publishMeters()
{
    if (meters == nullptr)
        return;
    std::atomic<float>* peaks[3] = { &meters->layerPeak1, &meters->layerPeak2, &meters->layerPeak3 };
    for (size_t k = 0; k < 3; ++k)
        Meters::raise(*peaks[k], static_cast<float>(block.enabled[k] ? block.layerPeak[k] : T(0)));

    const auto& lim = block.limiterReadings;
    Meters::raise(meters->compReductionDb, static_cast<float>(block.compReductionDb));
    // Input peak relative to the ceiling, so 1.5 against 0.75 reads 2. The floor keeps the
    // division finite for a vanishing ceiling.
    Meters::raise(meters->limiterLoad, static_cast<float>(lim.pre / std::max<T>(block.limiter.ceiling, 1e-6f)));
    Meters::raise(meters->outPeakL, static_cast<float>(lim.peakL));
    Meters::raise(meters->outPeakR, static_cast<float>(lim.peakR));
    // The accumulators hold smoothed squares that outlast the block, so the root is taken here and
    // the current level stored.
    meters->outRmsL.store(static_cast<float>(std::sqrt(rmsSqL)), std::memory_order_relaxed);
    meters->outRmsR.store(static_cast<float>(std::sqrt(rmsSqR)), std::memory_order_relaxed);
    Meters::raise(meters->limiterReductionDb, static_cast<float>(lim.reductionDb));
}

template <class T>
void Engine<T>::process(float* left, float* right, int numSamples, const Params& p, const MidiHit* hits,
                         int numHits, const Taps* taps)
{
    if (!prepared)
    {
        // Nothing is sized yet: render silence and leave every state as constructed.
        for (int i = 0; i < numSamples; ++i)
            left[i] = right[i] = 0;
        return;
    }

    const ScopedFlushDenormals flush;
    // Must exist before setupBlock, which sets filter corners and starting values through these
    // references.
    auto chain = chainState();
    setupBlock(p, chain);

    int next = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        // Hits start before their sample is rendered, so they sound from that very sample; several
        // may share an offset. An unsorted later hit would wait behind the one ahead of it.
        while (next < numHits && hits[next].offset <= i)
            trigger(hits[next++].note);

        T tapSums[3] = { 0, 0, 0 };
        T l, r;
        renderSample(p, l, r, tapSums);

        if (taps != nullptr)
        {
            if (taps->layer1 != nullptr)
                taps->layer1[i] = static_cast<float>(tapSums[0]);
            if (taps->layer2 != nullptr)
                taps->layer2[i] = static_cast<float>(tapSums[1]);
            if (taps->layer3 != nullptr)
                taps->layer3[i] = static_cast<float>(tapSums[2]);
        }

        l *= kHeadroom;
        r *= kHeadroom;
        runChain(chain, l, r);
        left[i] = static_cast<float>(l);
        right[i] = static_cast<float>(r);
    }

    // Hits at or beyond the end of the block are not dropped: their voices start now and first
    // sound in the next block.
    while (next < numHits)
        trigger(hits[next++].note);

    publishMeters();
}

template <class T>
void Engine<T>::designEq(Biquad<T>* bands, const float* gainsDb, double rate)
{
    Equaliser<T>::design(bands, gainsDb, rate);
}

// The member definitions live in this source file, so the sample types other files link against
// have to be instantiated here.
template class Engine<float>;
template class Engine<double>;

} // namespace talmo::reference
