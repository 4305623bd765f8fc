#pragma once

#include <complex>
#include <optional>
#include <vector>

namespace talmo::cli
{

/** Fundamental frequency of a mono signal within windows of it, from its spectrum.

    The signal is first made analytic (its negative frequencies removed with an FFT over the whole
    signal), so a sine's mirror image cannot pull its peak. In a window, a Hann-weighted, zero-padded
    FFT finds the lowest strong peak between kMinHz and kMaxHz, and the peak of the window's
    continuous spectrum (its DTFT) is then searched around that bin. For a sine under any positive
    envelope that peak lies exactly at the sine's frequency, so a decaying kick reads true. */
class PitchEstimator
{
public:
    static constexpr double kMinHz = 20.0;
    static constexpr double kMaxHz = 2000.0;
    static constexpr double kSilenceDbfs = -80.0;
    static constexpr double kStrongPeakRatio = 0.2; // -14 dB of the largest peak still counts as the fundamental

    PitchEstimator(const std::vector<float>& mono, int sampleRate);

    /** Empty when the window is silent, too short, or holds no peak in range. */
    std::optional<double> fundamental(double startSeconds, double lengthSeconds) const;

private:
    std::vector<std::complex<double>> analytic;
    int rate;
};

} // namespace talmo::cli
