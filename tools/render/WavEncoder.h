#pragma once

#include "RenderOptions.h"

#include <vector>

namespace juce
{
class MemoryBlock;
}

namespace talmo::cli
{

/** The channels (one or two, equal length) as a complete WAV file in memory: RIFF, the format chunk, then
    the samples. Integer PCM has the 16-byte format chunk; 32-bit float the 18-byte one with its extension size
    (0) and a fact chunk with the frame count, as non-PCM data requires. 16-bit gets TPDF dither, 24-bit is
    rounded, 32f keeps the floats bit for bit. */
juce::MemoryBlock encodeWav(const std::vector<std::vector<float>>& channels, int sampleRate, SampleFormat format);

class TpdfDither;

/** Integer sample values of a channel as the file stores them (16 or 24 bits): full scale is
    2^(bits-1), rounded to nearest after adding the dither (when given), clipped to the range. */
std::vector<int> quantise(const std::vector<float>& samples, int bits, TpdfDither* dither);

int bitsOf(SampleFormat format);

} // namespace talmo::cli
