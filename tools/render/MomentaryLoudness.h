#pragma once

#include <vector>

namespace talmo::cli
{

/** The loudest momentary loudness (ITU-R BS.1770: K-weighted mean square over 400 ms, -0.691 dB offset, the
    front channels weighted 1) over every position of the window, sample by sample, with silence before and
    after the signal, so that a sound shorter than the window is measured whole. LUFS; minus infinity for
    silence. */
double maxMomentaryLoudness(const std::vector<std::vector<float>>& channels, int sampleRate);

} // namespace talmo::cli
