/*
 * Builds a complete WAV file in one growing byte buffer. encodeWav works out every chunk size
 * first, because the header states them ahead of the samples. It then copies float bit patterns,
 * or has quantise turn each channel into integers, and interleaves the result frame by frame. The
 * first channel sets the frame count, so the others must be at least as long.
 */
#include "WavEncoder.h"

#include "Dither.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace talmo::cli
{

namespace
{
constexpr uint16_t kWaveFormatPcm = 1, kWaveFormatFloat = 3;
constexpr uint32_t kPcmFormatChunk = 16, kFloatFormatChunk = 18;

struct LittleEndianWriter
{
    std::vector<char> data;

    void text(const char* fourCharacters) { data.insert(data.end(), fourCharacters, fourCharacters + 4); }
    // Emits the low count bytes of v, lowest first, whatever the host's byte order: 0x00012345
    // with a count of 3 goes out as 45 23 01.
    void bytes(uint32_t v, int count)
    {
        for (int i = 0; i < count; ++i)
            data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void u16(uint16_t v) { bytes(v, 2); }
    void u32(uint32_t v) { bytes(v, 4); }
};
} // namespace

int bitsOf(SampleFormat format)
{
    switch (format)
    {
        case SampleFormat::Int16: return 16;
        case SampleFormat::Int24: return 24;
        case SampleFormat::Float32: return 32;
    }
    return 32;
}

std::vector<int> quantise(const std::vector<float>& samples, int bits, TpdfDither* dither)
{
    // At 16 bits the scale is 32768: a sample of -1.0 lands on -32768, while 1.0 gives 32768 and
    // clips to 32767.
    const double scale = std::ldexp(1.0, bits - 1);
    const double lo = -scale, hi = scale - 1.0;
    std::vector<int> q(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // The dither is added after scaling, so it is in units of one integer step.
        const double x = static_cast<double>(samples[i]) * scale + (dither != nullptr ? dither->next() : 0.0);
        // Clamped while still a double, because converting an out-of-range double to int is
        // undefined.
        q[i] = static_cast<int>(std::clamp(std::floor(x + 0.5), lo, hi));
    }
    return q;
}

juce::MemoryBlock encodeWav(const std::vector<std::vector<float>>& channels, int sampleRate, SampleFormat format)
{
    const int bits = bitsOf(format);
    const bool isFloat = format == SampleFormat::Float32;
    const auto numChannels = static_cast<uint32_t>(channels.size());
    const auto frames = channels.empty() ? uint32_t { 0 } : static_cast<uint32_t>(channels.front().size());
    const uint32_t bytesPerSample = static_cast<uint32_t>(bits) / 8;
    const uint32_t blockAlign = numChannels * bytesPerSample;
    const uint32_t dataBytes = frames * blockAlign;
    const uint32_t fmtBytes = isFloat ? kFloatFormatChunk : kPcmFormatChunk;
    const uint32_t factBytes = isFloat ? 8 + 4 : 0;
    // Leaves out the eight bytes of the RIFF header itself but counts the pad byte. One mono
    // 24-bit frame gives 4 + 24 + 0 + 11 + 1 = 40, a file of 48 bytes.
    const uint32_t riffBytes = 4 + (8 + fmtBytes) + factBytes + (8 + dataBytes) + (dataBytes & 1);

    LittleEndianWriter out;
    out.data.reserve(8 + riffBytes);
    out.text("RIFF");
    out.u32(riffBytes);
    out.text("WAVE");
    out.text("fmt ");
    out.u32(fmtBytes);
    out.u16(isFloat ? kWaveFormatFloat : kWaveFormatPcm);
    out.u16(static_cast<uint16_t>(numChannels));
    out.u32(static_cast<uint32_t>(sampleRate));
    out.u32(static_cast<uint32_t>(sampleRate) * blockAlign);
    out.u16(static_cast<uint16_t>(blockAlign));
    out.u16(static_cast<uint16_t>(bits));
    if (isFloat)
    {
        out.u16(0); // no further format bytes
        out.text("fact");
        out.u32(4);
        out.u32(frames);
    }
    out.text("data");
    out.u32(dataBytes);

    if (isFloat)
    {
        for (uint32_t i = 0; i < frames; ++i)
            for (const auto& c : channels)
            {
                // Taking the bits instead of converting the value keeps each float exact.
                uint32_t word;
                std::memcpy(&word, &c[i], sizeof word);
                out.u32(word);
            }
    }
    else
    {
        std::vector<std::vector<int>> ints;
        for (size_t ch = 0; ch < channels.size(); ++ch)
        {
            // A dither per channel, built from the channel index, runs along that channel alone.
            TpdfDither dither(static_cast<uint32_t>(ch));
            ints.push_back(quantise(channels[ch], bits, format == SampleFormat::Int16 ? &dither : nullptr));
        }
        // The cast wraps negatives modulo 2^32, so the low bytes are two's complement: -1 at 24
        // bits is FF FF FF.
        for (uint32_t i = 0; i < frames; ++i)
            for (const auto& c : ints)
                out.bytes(static_cast<uint32_t>(c[i]), static_cast<int>(bytesPerSample));
    }
    if ((dataBytes & 1) != 0)
        out.bytes(0, 1); // chunks are padded to an even size
    return { out.data.data(), out.data.size() };
}

} // namespace talmo::cli
