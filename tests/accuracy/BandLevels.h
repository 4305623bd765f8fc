#pragma once

#include <cstddef>
#include <vector>

namespace talmo::test
{

/** Levels of a signal in third-octave bands over consecutive 10 ms frames, in dBFS (a full-scale sine in its
    band reads 0). Each band is a fourth-order band-pass, two equal second-order sections whose cascade is
    3 dB down at the band edges. Bands run from 25 Hz up to 20 kHz or 0.4 times the rate, whichever is lower. */
struct BandLevels
{
    int bands = 0;
    int frames = 0;
    std::vector<float> db; // frame-major: db[frame * bands + band]

    float at(int frame, int band) const { return db[static_cast<std::size_t>(frame * bands + band)]; }

    static BandLevels of(const std::vector<float>& x, double sampleRate);
};

} // namespace talmo::test
