#pragma once

#include <cstddef>
#include <vector>

namespace talmo::match
{

/** Third-octave band levels of a mono signal over consecutive 10 ms frames, in dB (a full-scale sine in
    its band reads 0 dB). Bands are centred on 1 kHz x 2^(k/3) from 20 Hz to 16 kHz; each is two cascaded
    band-pass sections, and a band whose upper edge lies above 0.45 x the rate is left out (kAbsent). */
struct BandLevels
{
    static constexpr double kFrameSeconds = 0.01;
    static constexpr int kLowestBand = -17; // 19.7 Hz
    static constexpr int kHighestBand = 12; // 15.9 kHz
    static constexpr int kBands = kHighestBand - kLowestBand + 1;
    static constexpr float kFloorDb = -120.0f;
    static constexpr float kAbsent = -1000.0f;

    int frames = 0;
    std::vector<float> db; // frame-major: db[frame * kBands + band]

    float at(int frame, int band) const { return db[static_cast<size_t>(frame * kBands + band)]; }

    /** Centre frequency of band index 0..kBands-1. */
    static double centreHz(int band);

    /** Levels of the first `frames` frames of the signal (zero past its end). */
    static BandLevels of(const float* mono, int length, int sampleRate, int frames);
};

} // namespace talmo::match
