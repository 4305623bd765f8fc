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

/** Renders n samples with the given hits in blocks of blockSize, capturing the output and the taps. */
inline Capture render(KickEngine& engine, const Params& p, int n, std::vector<MidiHit> hits, int blockSize = 512)
{
    Capture c;
    for (auto* v : { &c.left, &c.right, &c.layer1, &c.layer2, &c.layer3 })
        v->assign(static_cast<size_t>(n), 0.0f);
    size_t next = 0;
    for (int start = 0; start < n; start += blockSize)
    {
        const int len = std::min(blockSize, n - start);
        std::vector<MidiHit> blockHits;
        while (next < hits.size() && hits[next].offset < start + len)
        {
            blockHits.push_back({ hits[next].offset - start, hits[next].note });
            ++next;
        }
        const auto at = static_cast<size_t>(start);
        KickEngine::Taps taps { &c.layer1[at], &c.layer2[at], &c.layer3[at] };
        engine.process(&c.left[at], &c.right[at], len, p, blockHits.data(), static_cast<int>(blockHits.size()),
                       &taps);
    }
    return c;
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
