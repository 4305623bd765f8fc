#pragma once

#include "KickEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace talmo::test
{

/** Captured output and layer taps of a render. */
struct Capture
{
    std::vector<float> left, right, layer1, layer2, layer3;
};

/** Renders n samples with hits at absolute sample times, cutting the blocks by a sequence of sizes (repeated),
    capturing the output and the taps: the one block renderer of the engine's tests, for the engine and for the
    reference engines alike. */
template <class Engine>
Capture render(Engine& engine, const Params& p, int n, const std::vector<MidiHit>& hits,
               const std::vector<int>& blockSizes)
{
    Capture c;
    for (auto* v : { &c.left, &c.right, &c.layer1, &c.layer2, &c.layer3 })
        v->assign(static_cast<size_t>(n), 0.0f);
    size_t next = 0, k = 0;
    std::vector<MidiHit> blockHits;
    blockHits.reserve(hits.size());
    for (int start = 0; start < n;)
    {
        const int len = std::min(blockSizes[k++ % blockSizes.size()], n - start);
        blockHits.clear();
        while (next < hits.size() && hits[next].offset < start + len)
        {
            blockHits.push_back({ hits[next].offset - start, hits[next].note });
            ++next;
        }
        const auto at = static_cast<size_t>(start);
        typename Engine::Taps taps { &c.layer1[at], &c.layer2[at], &c.layer3[at] };
        engine.process(&c.left[at], &c.right[at], len, p, blockHits.data(), static_cast<int>(blockHits.size()),
                       &taps);
        start += len;
    }
    return c;
}

/** The same in blocks of one size. */
template <class Engine>
Capture render(Engine& engine, const Params& p, int n, const std::vector<MidiHit>& hits, int blockSize = 512)
{
    return render(engine, p, n, hits, std::vector<int> { blockSize });
}

/** Params whose effects chain changes nothing but the limiter's delay: no compression, drive or clipping. */
inline Params neutralChain(Params p)
{
    p.odMix = 0;
    p.odClip = false;
    p.bcRate = 48000;
    p.bcCrush = 0;
    p.bcCutoff = 20000;
    p.bcReso = 0.1f;
    p.bcSoftclip = false;
    p.rbAmount = 0;
    p.stWidth = 0;
    p.stWet = 0;
    p.eqLow = p.eqLowMid = p.eqHighMid = p.eqHigh = 0;
    p.cpRatio = 1;
    p.cpMakeup = 0;
    p.lmDrive = 0;
    p.lmSoftclip = false;
    p.lmCeiling = 0;
    p.master = 0;
    return p;
}

/** Index of the first sample whose magnitude exceeds a threshold, or -1. */
inline int firstAbove(const std::vector<float>& x, float threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > threshold)
            return static_cast<int>(i);
    return -1;
}

} // namespace talmo::test
