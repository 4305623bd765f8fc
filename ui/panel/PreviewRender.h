#pragma once

#include "KickEngine.h"
#include "Params.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <utility>
#include <vector>

/** One kick rendered offline through a private engine, and what the screens and the resting meters take
    from it: the trimmed mono waveform, a smoothed log spectrum, the three layer windows and meter values. */
namespace talmo::panel
{

inline constexpr double kPreviewRate = 48000.0;
inline constexpr int kPreviewBlock = 512;
inline constexpr int kPreviewFftOrder = 12;
inline constexpr int kPreviewFftSize = 1 << kPreviewFftOrder;
inline constexpr int kSpectrumBins = 200;
inline constexpr int kPreviewNote = 36;

struct Preview
{
    float seconds = 0.5f;                     // length of the rendered kick
    std::vector<float> waveform;              // mono output from the hit on
    std::vector<float> spectrum;              // kSpectrumBins levels in dB, loudest 0
    std::array<std::vector<float>, 3> layers; // the scope window of each layer
    std::array<float, 3> layerPeaks {};       // largest absolute sample of each whole layer
    float load = 0;                           // limiter load: pre-limiter peak / ceiling
    float ring = 0;                           // larger of the two output peaks
    int delay = 0;                            // output samples dropped so that the waveform starts at the hit
};

/** Kick length in seconds: 1.3 x layer-1 decay or 2 x layer-2 decay, whichever is longer, within 0.25 ... 1.2. */
float previewSeconds(const Params& p);

/** Samples of a preview of that length at the preview rate. */
int previewSamples(float seconds);

/** How many samples of each layer the scopes show for a render of n samples. */
std::array<int, 3> scopeLengths(const Params& p, int n);

/** The FFT bins (first, last, both included) that display bin b reads. */
std::pair<int, int> spectrumBinRange(int b);

/** Display bins of a magnitude spectrum of kPreviewFftSize bins: the largest magnitude of each of
    kSpectrumBins log-spaced bands from 20 Hz to 20 kHz, in dB relative to the loudest band, smoothed twice. */
std::vector<float> spectrumBins(const float* magnitudes);

/** Working buffers of a pass and its engine, kept between passes by their owner so that a pass neither
    faults in fresh pages nor sizes the engine's lines again; every sample a pass reads it has written first,
    and the engine starts each pass as a fresh one. */
struct PreviewScratch
{
    KickEngine engine;
    std::vector<float> left, right;
    std::array<std::vector<float>, 3> layers;
    std::vector<float> spectrum;
};

/** Renders and analyses one kick of the sound p through a fresh engine; fft must be of order
    kPreviewFftOrder. */
Preview renderPreview(const Params& p, const juce::dsp::FFT& fft, PreviewScratch& scratch);

/** The same with buffers of its own. */
Preview renderPreview(const Params& p, const juce::dsp::FFT& fft);

} // namespace talmo::panel
