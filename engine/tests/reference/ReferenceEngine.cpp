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
constexpr float kEqNotDesigned = 1e9f;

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

void ReferenceEngine::prepare(double rate, int /*maximumBlockSize*/)
{
    sampleRate = static_cast<float>(rate);
    const float sr = sampleRate;

    widenLineA.resize(lengthAtLeast(0.04 * sr, 4, 5));
    widenLineB.resize(lengthAtLeast(0.04 * sr, 4, 5));
    delayLineA.resize(lengthAtLeast(1.1 * sr, 4, 5));
    delayLineB.resize(lengthAtLeast(1.1 * sr, 4, 5));
    limDelayL.resize(260);
    limDelayR.resize(260);

    const float s = sr / 44100.0f;
    static constexpr int combLengths[6] = { 1116, 1188, 1277, 1356, 1422, 1491 };
    static constexpr int allpassLengths[3] = { 556, 441, 341 };
    for (size_t i = 0; i < combs.size(); ++i)
    {
        combs[i].line.resize(lengthAtLeast(combLengths[i] * s, 1, 2));
        combs[i].damp = 0;
    }
    for (size_t i = 0; i < allpasses.size(); ++i)
        allpasses[i].resize(lengthAtLeast(allpassLengths[i] * s, 1, 2));

    lookaheadSamples = std::clamp(static_cast<int32_t>(std::lround(sr * 0.0015f)), 8, 256);

    for (auto& v : voices)
        v = Voice {};

    for (auto* f : { &odToneL, &odToneR, &odDcL, &odDcR, &rumbleHp, &widenLowL, &widenLowR, &delayHpA, &delayHpB,
                     &delayLpA, &delayLpB })
        f->reset();
    for (auto* f : { &dirtSvfL, &dirtSvfR, &rumbleSvf1, &rumbleSvf2 })
        f->resetState();
    holdL = holdR = 0;
    holdPhase = 1.0f;
    duckEnv = 0;
    delaySamples = -1.0f;
    lfoPhase = 0;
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

void ReferenceEngine::updateEq(const Params& p)
{
    // Redesign when any gain differs from the last design (a weighted key of the gains is not unique and
    // swallows small moves), and on the first block after construction or prepare.
    const float* gains = &p.eqLow;
    bool changed = eqKey == kEqNotDesigned;
    for (size_t b = 0; b < 4; ++b)
        changed = changed || !(gains[b] == eqGains[b]);
    if (!changed)
        return;
    eqKey = ((p.eqLowMid * 31.0f + p.eqLow) + p.eqHighMid * 977.0f) + p.eqHigh * 30011.0f;
    std::copy(gains, gains + 4, eqGains.begin());
    designEq(eqL.data(), gains, sampleRate);
    designEq(eqR.data(), gains, sampleRate);
}

void ReferenceEngine::setupBlock(const Params& p, ChainState& chain)
{
    updateEq(p);

    const bool anySolo = p.layers[0].solo || p.layers[1].solo || p.layers[2].solo;
    for (size_t k = 0; k < 3; ++k)
    {
        const auto& layer = p.layers[k];
        block.enabled[k] = anySolo ? layer.solo : !layer.mute;
        const float theta = (layer.pan + 1.0f) * kPi / 4.0f;
        block.panL[k] = std::sqrt(2.0f) * std::cos(theta);
        block.panR[k] = std::sqrt(2.0f) * std::sin(theta);
        block.layerPeak[k] = 0;
    }

    const float sr = sampleRate;
    block.overdrive = Overdrive::forBlock(p, sr);
    block.dirt = Dirt::forBlock(p, sr, dirtSvfL, dirtSvfR);
    block.rumble = Rumble::forBlock(p, sr, chain.rumble);
    block.widener = Widener::forBlock(p, sr, chain.widener);
    block.delay = PingPongDelay::forBlock(p, sr, chain.delay);
    block.compressor = Compressor::forBlock(p, sr);
    block.limiter = Limiter::forBlock(p, sr, chain.limiter);
    block.compReductionDb = 0;
    block.limiterReadings = {};
}

ReferenceEngine::ChainState ReferenceEngine::chainState()
{
    return { { combs, allpasses, rumbleSvf1, rumbleSvf2, rumbleHp, duckEnv },
             { widenLineA, widenLineB, widenLowL, widenLowR, lfoPhase },
             { delayLineA, delayLineB, delayHpA, delayHpB, delayLpA, delayLpB, delaySamples },
             { limDelayL, limDelayR, gainRing, ringIndex, lookaheadSamples, limGain, masterGain, rmsSqL, rmsSqR } };
}

void ReferenceEngine::trigger(int note)
{
    const float step = 1.0f / (sampleRate * kRetriggerFadeSeconds);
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
    v.rng = c * 2654435761u + 2673524504u;
    if (v.rng == 0)
        v.rng = 1;
    hitCounter = c + 1;

    if (meters != nullptr)
        meters->hitCount.fetch_add(1, std::memory_order_relaxed);
}

void ReferenceEngine::renderSample(const Params& p, float& l, float& r, float* tapSums)
{
    l = r = 0;
    for (auto& v : voices)
    {
        if (!v.active)
            continue;
        const float ratio = p.fixedNote ? 1.0f : std::exp2(static_cast<float>(v.note - 36) / 12.0f);
        float s[3];
        renderVoice(v, p, ratio, s);
        const float f = v.fade;
        for (size_t k = 0; k < 3; ++k)
        {
            const float x = s[k] * f;
            if (block.enabled[k])
            {
                l += x * block.panL[k];
                r += x * block.panR[k];
                tapSums[k] += x;
            }
            block.layerPeak[k] = std::max(block.layerPeak[k], std::fabs(x));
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

void ReferenceEngine::runChain(ChainState& s, float& l, float& r)
{
    const Block& b = block;
    if (b.overdrive.on)
    {
        l = b.overdrive.tick(l, odToneL, odDcL);
        r = b.overdrive.tick(r, odToneR, odDcR);
    }
    b.dirt.tick(l, r, holdL, holdR, holdPhase, dirtSvfL, dirtSvfR);
    b.rumble.tick(l, r, s.rumble);
    if (b.widener.on)
        b.widener.tick(l, r, s.widener);
    if (b.delay.on)
        b.delay.tick(l, r, s.delay);
    else
        PingPongDelay::idle(s.delay);
    l = Equaliser::tick(l, eqL);
    r = Equaliser::tick(r, eqR);
    block.compReductionDb = std::max(block.compReductionDb, b.compressor.tick(l, r, compEnvDb));
    b.limiter.tick(l, r, s.limiter, block.limiterReadings);
}

void ReferenceEngine::publishMeters()
{
    if (meters == nullptr)
        return;
    std::atomic<float>* peaks[3] = { &meters->layerPeak1, &meters->layerPeak2, &meters->layerPeak3 };
    for (size_t k = 0; k < 3; ++k)
        Meters::raise(*peaks[k], block.enabled[k] ? block.layerPeak[k] : 0.0f);

    const auto& lim = block.limiterReadings;
    Meters::raise(meters->compReductionDb, block.compReductionDb);
    Meters::raise(meters->limiterLoad, lim.pre / std::max(block.limiter.ceiling, 1e-6f));
    Meters::raise(meters->outPeakL, lim.peakL);
    Meters::raise(meters->outPeakR, lim.peakR);
    meters->outRmsL.store(std::sqrt(rmsSqL), std::memory_order_relaxed);
    meters->outRmsR.store(std::sqrt(rmsSqR), std::memory_order_relaxed);
    Meters::raise(meters->limiterReductionDb, lim.reductionDb);
}

void ReferenceEngine::process(float* left, float* right, int numSamples, const Params& p, const MidiHit* hits,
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
    auto chain = chainState();
    setupBlock(p, chain);

    int next = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        while (next < numHits && hits[next].offset <= i)
            trigger(hits[next++].note);

        float tapSums[3] = { 0, 0, 0 };
        float l, r;
        renderSample(p, l, r, tapSums);

        if (taps != nullptr)
        {
            if (taps->layer1 != nullptr)
                taps->layer1[i] = tapSums[0];
            if (taps->layer2 != nullptr)
                taps->layer2[i] = tapSums[1];
            if (taps->layer3 != nullptr)
                taps->layer3[i] = tapSums[2];
        }

        l *= kHeadroom;
        r *= kHeadroom;
        runChain(chain, l, r);
        left[i] = l;
        right[i] = r;
    }

    while (next < numHits)
        trigger(hits[next++].note);

    publishMeters();
}

void ReferenceEngine::designEq(dsp::Biquad* bands, const float* gainsDb, double rate)
{
    Equaliser::design(bands, gainsDb, rate);
}

} // namespace talmo::reference
