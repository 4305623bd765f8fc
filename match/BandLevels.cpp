/*
 * Measures a signal's third-octave levels by running a bank of band-pass filters over it once,
 * frame by frame. The bands that fit the sample rate are added first, then the filter states are
 * sized and zeroed, and each frame's squared outputs are summed and turned into dB. Filter states
 * carry over from frame to frame, so frames must be fed in order.
 */
#include "BandLevels.h"

#include "stages/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace talmo::match
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
// 1 / (2^(1/6) - 2^(-1/6)) = 1 / 0.2316, since the edges lie a sixth of an octave either side of
// the centre.
constexpr double kThirdOctaveQ = 4.318; // centre over bandwidth of a third octave
constexpr double kHighestEdgeOfRate = 0.45;
constexpr double kFullScaleSineMeanSquare = 0.5;
constexpr double kTiny = 1e-30;

/** Two identical constant-peak band-pass sections per band (b2 = -b0), in direct form II transposed and
    double precision (20 Hz at 192 kHz needs it); the bands side by side, so that the loop over them vectorises. */
struct BandPasses
{
    std::vector<double> b0, a1, a2;
    std::vector<double> z1, z2, w1, w2; // the first and the second section's states
    std::vector<int> band;

    // Dividing by a0 gives unity gain at the centre. The middle numerator coefficient is zero and
    // the last is -b0, so b0 alone is stored.
    void add(int index, double hz, double rate)
    {
        const double w = 2.0 * kPi * hz / rate;
        const double alpha = std::sin(w) / (2.0 * kThirdOctaveQ);
        const double a0 = 1.0 + alpha;
        b0.push_back(alpha / a0);
        a1.push_back(-2.0 * std::cos(w) / a0);
        a2.push_back((1.0 - alpha) / a0);
        band.push_back(index);
    }

    // Must follow the last add: feed indexes the states by the number of bands.
    void start()
    {
        for (auto* v : { &z1, &z2, &w1, &w2 })
            v->assign(band.size(), 0.0);
    }

};
/** Feeds samples to every band and adds each band's squared outputs to its sum. */
TALMO_KERNEL void feed(BandPasses& f, const float* x, int count, double* __restrict sums)
{
    const size_t n = f.band.size();
    double* __restrict s1 = f.z1.data();
    double* __restrict s2 = f.z2.data();
    double* __restrict t1 = f.w1.data();
    double* __restrict t2 = f.w2.data();
    const double* __restrict b = f.b0.data();
    const double* __restrict c1 = f.a1.data();
    const double* __restrict c2 = f.a2.data();
    for (int i = 0; i < count; ++i)
    {
        const double in = x != nullptr ? x[i] : 0.0;
        for (size_t k = 0; k < n; ++k)
        {
            // The first section's output y1 is the second one's input. In each section the first
            // state takes the old value of the second, so it must be updated before it.
            const double y1 = b[k] * in + s1[k];
            s1[k] = -c1[k] * y1 + s2[k];
            s2[k] = -b[k] * in - c2[k] * y1;
            const double y = b[k] * y1 + t1[k];
            t1[k] = -c1[k] * y + t2[k];
            t2[k] = -b[k] * y1 - c2[k] * y;
            sums[k] += y * y;
        }
    }
}
} // namespace

double BandLevels::centreHz(int band)
{
    // Index 17 gives 1000 Hz and index 20 gives 2000 Hz.
    return 1000.0 * std::exp2((band + kLowestBand) / 3.0);
}

BandLevels BandLevels::of(const float* mono, int length, int sampleRate, int frames)
{
    BandLevels levels;
    levels.frames = frames;
    levels.db.assign(static_cast<size_t>(frames * kBands), kAbsent);
    const int frameLength = std::max(1, static_cast<int>(std::lround(kFrameSeconds * sampleRate)));

    BandPasses filters;
    for (int band = 0; band < kBands; ++band)
    {
        const double hz = centreHz(band);
        // At 32000 Hz the limit is 14400 Hz: the band at 12699 Hz, with its edge at 14254 Hz,
        // stays, and the one at 16000 Hz is left out.
        if (hz * std::exp2(1.0 / 6.0) <= kHighestEdgeOfRate * sampleRate)
            filters.add(band, hz, sampleRate);
    }
    filters.start();
    const size_t used = filters.band.size();
    std::vector<double> sums(used);
    for (int frame = 0; frame < frames; ++frame)
    {
        std::fill(sums.begin(), sums.end(), 0.0);
        const int from = frame * frameLength;
        // With 1000 samples and 441 per frame, frame 2 has 118 samples and frame 3 has none;
        // silence fills the rest, in which the filters ring out.
        const int present = std::clamp(length - from, 0, frameLength);
        feed(filters, mono + from, present, sums.data());
        feed(filters, nullptr, frameLength - present, sums.data());
        for (size_t k = 0; k < used; ++k)
        {
            const double meanSquare = sums[k] / frameLength / kFullScaleSineMeanSquare;
            const float db = static_cast<float>(10.0 * std::log10(meanSquare + kTiny));
            // k counts only the bands in use, so the filter's stored index finds the column;
            // columns without a filter keep kAbsent.
            levels.db[static_cast<size_t>(frame * kBands + filters.band[k])] = std::max(db, kFloorDb);
        }
    }
    return levels;
}

} // namespace talmo::match
