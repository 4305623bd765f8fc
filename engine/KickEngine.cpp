#include "KickEngine.h"
#include "VoiceShape.h"
#include "stages/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace talmo
{

namespace
{
constexpr float kHeadroom = 0.7f;
constexpr float kRetriggerFadeSeconds = 0.004f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

/** Zeroes both outputs and every tap of a block. */
void silence(float* left, float* right, int numSamples, const KickEngine::Taps* taps)
{
    std::fill(left, left + numSamples, 0.0f);
    std::fill(right, right + numSamples, 0.0f);
    if (taps != nullptr)
        for (float* t : { taps->layer1, taps->layer2, taps->layer3 })
            if (t != nullptr)
                std::fill(t, t + numSamples, 0.0f);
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

void KickEngine::prepare(double rate, int /*maximumBlockSize*/)
{
    sampleRate = static_cast<float>(rate);
    eachStage([sr = sampleRate](auto& stage) { stage.prepare(sr); });
    prepared = true;
    warmUp();
}

void KickEngine::warmUp()
{
    // Every stage on but the crusher, which would send the voices down the exact path.
    Params p = Params::defaults();
    p.odMix = 0.5f;
    p.odClip = true;
    p.bcRate = 12000;
    p.bcCutoff = 5000;
    p.bcReso = 0.5f;
    p.bcSoftclip = true;
    p.rbAmount = 0.5f;
    p.stWidth = 0.5f;
    p.stWet = 0.3f;
    p.eqLow = 3;
    p.lmSoftclip = true;

    Meters* const kept = meters;
    const uint32_t hits = hitCounter;
    meters = nullptr;
    resetState();
    float l[kChunk], r[kChunk];
    const MidiHit kick {};
    process(l, r, kChunk, p, &kick, 1, nullptr);
    meters = kept;
    hitCounter = hits;
    resetState();
}

void KickEngine::reset()
{
    resetState();
    hitCounter = 0;
}

void KickEngine::resetState()
{
    for (auto& v : voices)
        v = Voice {};
    eachStage([](auto& stage) { stage.reset(); });
    blockValid = false;
    resting = false;
    untilRestCheck = kRestCheckPeriod;
}

void KickEngine::recoverFromNonFinite(float* left, float* right, int numSamples, const Taps* taps)
{
    silence(left, right, numSamples, taps);
    resetState();
    block.layerPeak = {};
    block.compReductionDb = 0;
    block.limiterReadings = {};
}

KickEngine::BlockKey KickEngine::keyOf(const Params& p, float rate)
{
    // Four bytes of the record around every row's field, masked to the bytes that hold its value (a switch's
    // one byte, 0 or 1): one load and one mask per row instead of a switch on its kind.
    struct Layout
    {
        std::array<uint16_t, kParamCount> offsets {};
        std::array<uint32_t, kParamCount> masks {};
    };
    static const Layout layout = [] {
        Layout l;
        const auto& rows = allParams();
        for (size_t i = 0; i < kParamCount; ++i)
        {
            const size_t field = rows[i].field;
            const size_t held = rows[i].kind == ParamKind::Bool ? sizeof(bool) : sizeof(uint32_t);
            const size_t offset = std::min(field, sizeof(Params) - sizeof(uint32_t));
            unsigned char bytes[4] = {};
            std::fill(bytes + (field - offset), bytes + (field - offset) + held, 0xff);
            l.offsets[i] = static_cast<uint16_t>(offset);
            std::memcpy(&l.masks[i], bytes, sizeof bytes);
        }
        return l;
    }();
    BlockKey key {};
    std::memcpy(key.bits.data(), &rate, sizeof rate);
    const auto* base = reinterpret_cast<const unsigned char*>(&p);
    for (size_t i = 0; i < kParamCount; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, base + layout.offsets[i], sizeof bits);
        key.bits[1 + i] = bits & layout.masks[i];
    }
    return key;
}

void KickEngine::computeCoefficients(const Params& p, const BlockKey& key)
{
    // Each stage is recomputed when a row feeding it (or the rate) differs from the last block's: the same
    // values as recomputing all, since every stage's values are a function of its rows and the rate alone.
    uint32_t changed = !blockValid || key.bits[0] != blockKey.bits[0] ? ~0u : 0u;
    const auto& rows = allParams();
    for (size_t i = 0; i < kParamCount; ++i)
        if (key.bits[1 + i] != blockKey.bits[1 + i])
            changed |= 1u << static_cast<unsigned>(rows[i].stage);
    auto recompute = [changed](ParamStage stage) { return (changed >> static_cast<unsigned>(stage) & 1u) != 0; };
    if (recompute(ParamStage::voices))
        setupVoices(p);
    const float sr = sampleRate;
    if (recompute(ParamStage::overdrive))
        block.overdrive = stages::Overdrive::forBlock(p, sr);
    if (recompute(ParamStage::dirt))
        block.dirt = stages::Dirt::forBlock(p, sr, dirt);
    if (recompute(ParamStage::rumble))
        block.rumble = stages::Rumble::forBlock(p, sr, rumble);
    if (recompute(ParamStage::widener))
        block.widener = stages::Widener::forBlock(p, sr, widener);
    if (recompute(ParamStage::delay))
        block.delay = stages::PingPongDelay::forBlock(p, sr, delay);
    if (recompute(ParamStage::equaliser))
        stages::Equaliser::forBlock(p, sr, equaliser);
    if (recompute(ParamStage::compressor))
        block.compressor = stages::Compressor::forBlock(p, sr);
    if (recompute(ParamStage::limiter))
        block.limiter = stages::Limiter::forBlock(p, sr, limiter);
}

void KickEngine::setupVoices(const Params& p)
{
    const bool anySolo = p.layers[0].solo || p.layers[1].solo || p.layers[2].solo;
    for (size_t k = 0; k < 3; ++k)
    {
        const auto& layer = p.layers[k];
        block.enabled[k] = anySolo ? layer.solo : !layer.mute;
        const float theta = (layer.pan + 1.0f) * kPi / 4.0f;
        block.panL[k] = std::sqrt(2.0f) * std::cos(theta);
        block.panR[k] = std::sqrt(2.0f) * std::sin(theta);

        auto& s = block.voice.layers[k];
        s.tune = layer.tune;
        s.sweepDepth = layer.penv / 12.0f;
        s.sweepTime = layer.ptime * 0.001f;
        s.radians = layer.phase * kDegToRad;
        s.decay = layer.decay;
        s.drive = layer.drive;
        s.driven = layer.drive > 0.0005f;
        s.driveGain = 9.0f * layer.drive * layer.drive + 1.0f;
        s.driveNorm = std::tanh(s.driveGain);
        s.envPower = (k == 0 ? voice::kBodyEnvPower : voice::kPunchEnvPower) * layer.drive;
        s.vol = layer.vol;
    }
    const float c = p.layers[2].color;
    block.voice.fixedNote = p.fixedNote;
    block.voice.colour = c;
    block.voice.noiseDamping = 1.0f / std::max(2.5f * c + 0.5f, 0.05f);
    block.voice.toneWeight = 2.0f * std::max(0.0f, c - 0.5f);
    block.voice.noiseWeight = 1.0f - 0.7f * block.voice.toneWeight;
    const float longest = std::max({ voice::kTopEnd * p.layers[2].decay, voice::kPunchEnd * p.layers[1].decay,
                                     voice::kBodyEnd * p.layers[0].decay });
    block.voice.endAge = static_cast<double>(longest * sampleRate) + voice::kEndMarginSamples;
}

void KickEngine::setupBlock(const Params& p)
{
    const BlockKey key = keyOf(p, sampleRate);
    if (!blockValid || key.bits != blockKey.bits)
    {
        computeCoefficients(p, key);
        blockKey = key;
        blockValid = true;
        resting = false; // the stages' tests depend on the settings: the next check decides again
    }
    block.delay.beginBlock(delay);
    block.limiter.beginBlock(limiter);
    block.layerPeak = {};
    block.compReductionDb = 0;
    block.limiterReadings = {};
}

void KickEngine::trigger(int note)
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
    resting = false;
    v.note = note;
    const uint32_t c = hitCounter;
    v.rng = c * 2654435761u + 2673524504u;
    if (v.rng == 0)
        v.rng = 1;
    hitCounter = c + 1;

    if (meters != nullptr)
        meters->hitCount.fetch_add(1, std::memory_order_relaxed);
}

void KickEngine::renderVoicePass(Voice& v, int n, float* l, float* r, float* tapSums[3], bool exactUpstream)
{
    // How far the voice sounds in this pass, and the retrigger fade of each sample it renders.
    float fades[kChunk];
    float fade = v.fade;
    int count = 0;
    bool ends = false;
    const double endAge = block.voice.endAge;
    if (v.fadeStep > 0.0f)
        while (count < n && !ends)
        {
            fades[count] = fade;
            ++count;
            fade -= v.fadeStep;
            ends = fade <= 0.0f || v.age + static_cast<double>(count) > endAge;
        }
    else
    {
        // Not fading: the voice sounds at its fade until its age passes the end. Ages only grow, so a pass
        // whose last age is within the end is within it throughout.
        if (!(v.age + static_cast<double>(n) > endAge))
            count = n;
        else
            while (count < n && !(v.age + static_cast<double>(count + 1) > endAge))
                ++count;
        if (count < n)
        {
            ++count; // the sample on which the age passes the end is still rendered
            ends = true;
        }
        std::fill(fades, fades + count, fade);
    }
    float s[3][kChunk];
    if (exactUpstream)
        renderVoiceBlock<stages::ExactMath>(v, count, s[0], s[1], s[2]);
    else
        renderVoiceBlock<stages::FastMath>(v, count, s[0], s[1], s[2]);
    v.fade = fade;
    v.active = !ends;

    for (size_t k = 0; k < 3; ++k)
    {
        float* y = s[k];
        for (int i = 0; i < count; ++i)
            y[i] = y[i] * fades[i];
        block.layerPeak[k] = stages::peakMagnitude(y, count, block.layerPeak[k]);
        if (!block.enabled[k])
            continue;
        const float gl = block.panL[k], gr = block.panR[k];
        float* tap = tapSums[k];
        for (int i = 0; i < count; ++i)
        {
            l[i] += y[i] * gl;
            r[i] += y[i] * gr;
            tap[i] += y[i];
        }
    }
}

void KickEngine::renderPass(float* l, float* r, int n, float* tapSums[3], bool exactUpstream)
{
    std::fill(l, l + n, 0.0f);
    std::fill(r, r + n, 0.0f);
    for (size_t k = 0; k < 3; ++k)
        std::fill(tapSums[k], tapSums[k] + n, 0.0f);
    // Voice after voice, each adding its layers in order: the sums come out as sample by sample.
    for (auto& v : voices)
        if (v.active)
            renderVoicePass(v, n, l, r, tapSums, exactUpstream);
    for (int i = 0; i < n; ++i)
    {
        l[i] *= kHeadroom;
        r[i] *= kHeadroom;
    }
}

template <class Fast>
TALMO_KERNEL void KickEngine::runChainPass(float* l, float* r, int n, bool exactUpstream)
{
    const Block& b = block;
    if (b.overdrive.on)
    {
        if (exactUpstream)
            b.overdrive.process<stages::ExactMath>(l, r, n, overdrive);
        else
            b.overdrive.process<Fast>(l, r, n, overdrive);
    }
    if (b.dirt.filterOn && b.rumble.on && n <= stages::Rumble::shortestComb(rumble))
    {
        // The reverb's output over the pass depends on earlier input alone: formed first, its low-passes run
        // in the lanes beside the lo-fi filter's.
        stages::Rumble::Source reverb;
        b.rumble.source<Fast>(rumble, reverb, n);
        b.dirt.holdAndCrush(l, r, n, dirt);
        stages::Rumble::lowpassesBeside(reverb.v, n, rumble, l, r, dirt.dirtSvfL, dirt.dirtSvfR);
        b.dirt.softclipAll<Fast>(l, r, n);
        b.rumble.mixIn<Fast>(l, r, n, reverb, rumble);
    }
    else
    {
        b.dirt.process<Fast>(l, r, n, dirt);
        b.rumble.process<Fast>(l, r, n, rumble);
    }
    if (b.widener.on)
        b.widener.process<Fast>(l, r, n, widener);
    if (b.delay.on)
        b.delay.process(l, r, n, delay);
    else
        stages::PingPongDelay::drain(delay, n);
    // The exact path runs the single-precision sections, the default path the precise states.
    stages::Equaliser::process(l, r, n, equaliser, Fast::approximate || exactWithPreciseEq);
    block.compReductionDb = std::max(block.compReductionDb, b.compressor.process<Fast>(l, r, n, compressor));
    b.limiter.process<Fast>(l, r, n, limiter, block.limiterReadings);
}

float KickEngine::restFloor() const
{
    if (exactMath)
        return 0.0f; // the exact path rests on exact zeros alone
    const float gainAfter = block.compressor.makeup * block.compressor.drive * block.limiter.masterTarget;
    return kTailFloor / (kStageGainMargin * std::max(gainAfter, 1.0f));
}

bool KickEngine::chainRests(float floor)
{
    const Block& b = block;
    // The stages holding the fewest values first, the delay's long lines last: the test stops at the first
    // stage that still sounds.
    return b.overdrive.rests(floor, overdrive) && b.dirt.rests(floor, dirt) &&
           stages::Equaliser::rests(floor, equaliser) && stages::Limiter::rests(floor, limiter) &&
           b.widener.rests(floor, widener) && b.rumble.rests(floor, rumble) && b.delay.rests(floor, delay);
}

void KickEngine::clearTails()
{
    const Block& b = block;
    b.overdrive.clear(overdrive);
    b.dirt.clear(dirt);
    b.rumble.clear(rumble);
    b.widener.clear(widener);
    b.delay.clear(delay);
    stages::Equaliser::clear(equaliser);
    stages::Limiter::clear(limiter);
}

void KickEngine::checkRest()
{
    if (voices[0].active || voices[1].active || voices[2].active)
        return;
    const float floor = restFloor();
    resting = chainRests(floor);
    if (resting && floor > 0.0f)
        clearTails();
}

void KickEngine::idleBlock(int n)
{
    // Silence into a chain at rest: the output is silence and only the stages' scalar states move, each by the
    // recurrence the sample loop would run.
    const Block& b = block;
    b.dirt.idle(dirt, n);
    b.rumble.idle(rumble, n);
    b.widener.idle(widener, n);
    b.delay.idle(delay, n);
    const float envPeak = exactMath ? b.compressor.idle<stages::ExactMath>(compressor, n)
                                    : b.compressor.idle<stages::FastMath>(compressor, n);
    block.compReductionDb = std::max(block.compReductionDb, envPeak);
    b.limiter.idle(limiter, n, block.limiterReadings);
    // The checks that fall inside the block would find the chain at rest.
    untilRestCheck = kRestCheckPeriod - (kRestCheckPeriod - untilRestCheck + n) % kRestCheckPeriod;
}

void KickEngine::publishMeters()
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
    meters->outRmsL.store(std::sqrt(limiter.rmsSqL), std::memory_order_relaxed);
    meters->outRmsR.store(std::sqrt(limiter.rmsSqR), std::memory_order_relaxed);
    Meters::raise(meters->limiterReductionDb, lim.reductionDb);
}

void KickEngine::process(float* left, float* right, int numSamples, const Params& p, const MidiHit* hits,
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
    setupBlock(p);
    // Ahead of a bit crusher an approximation could tip a sample across a quantisation step: exact there.
    const bool exactUpstream = exactMath || block.dirt.crushOn;

    int next = 0;
    const bool hitInside = numHits > 0 && hits[0].offset < numSamples;
    if (resting && skipSilence && !hitInside && numSamples > 0)
    {
        idleBlock(numSamples);
        silence(left, right, numSamples, taps);
    }
    else
    {
        float tapBuffers[3][kChunk];
        float* const outs[3] = { taps != nullptr ? taps->layer1 : nullptr, taps != nullptr ? taps->layer2 : nullptr,
                                 taps != nullptr ? taps->layer3 : nullptr };
        for (int start = 0; start < numSamples;)
        {
            while (next < numHits && hits[next].offset <= start)
                trigger(hits[next++].note);
            int end = std::min(numSamples, start + kChunk);
            if (next < numHits)
                end = std::min(end, std::max(hits[next].offset, start + 1));
            end = std::min(end, start + untilRestCheck);
            const int n = end - start;
            float* l = left + start;
            float* r = right + start;
            // The voices sum each layer straight into its tap where one is given.
            float* tapSums[3];
            for (size_t k = 0; k < 3; ++k)
                tapSums[k] = outs[k] != nullptr ? outs[k] + start : tapBuffers[k];
            renderPass(l, r, n, tapSums, exactUpstream);
            if (exactMath)
                runChainPass<stages::ExactMath>(l, r, n, true);
            else
                runChainPass<stages::FastMath>(l, r, n, exactUpstream);
            untilRestCheck -= n;
            if (untilRestCheck == 0)
            {
                untilRestCheck = kRestCheckPeriod;
                checkRest();
            }
            start = end;
        }
    }

    while (next < numHits)
        trigger(hits[next++].note);

    // A non-finite output sample leaves the RMS accumulators non-finite for good, and one entering the
    // limiter (which clamps infinity) its input peak; the delay time, the LFO, hold and duck states are read
    // through clamps or not at all, and would keep NaN unseen. Any of these means some state holds a value
    // that would spoil every later block: the block is silenced and the engine starts afresh.
    if (!std::isfinite(limiter.rmsSqL + limiter.rmsSqR + block.limiterReadings.pre + delay.delaySamples +
                       widener.lfoPhase + dirt.holdPhase + rumble.duckEnv))
        recoverFromNonFinite(left, right, numSamples, taps);

    publishMeters();
}

void KickEngine::designEq(dsp::Biquad* bands, const float* gainsDb, double rate)
{
    stages::Equaliser::design(bands, gainsDb, rate);
}

} // namespace talmo
