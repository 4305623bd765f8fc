#include "WavEncoder.h"

#include "Dither.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace talmo::cli
{

namespace
{
constexpr int kWriterBits = 32; // JUCE's writer takes integers scaled to the full 32-bit range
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
    const double scale = std::ldexp(1.0, bits - 1);
    const double lo = -scale, hi = scale - 1.0;
    std::vector<int> q(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double x = static_cast<double>(samples[i]) * scale + (dither != nullptr ? dither->next() : 0.0);
        q[i] = static_cast<int>(std::clamp(std::floor(x + 0.5), lo, hi));
    }
    return q;
}

juce::MemoryBlock encodeWav(const std::vector<std::vector<float>>& channels, int sampleRate, SampleFormat format)
{
    juce::MemoryBlock block;
    const int bits = bitsOf(format);
    const int numChannels = static_cast<int>(channels.size());
    const int numSamples = channels.empty() ? 0 : static_cast<int>(channels.front().size());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::MemoryOutputStream(block, false), sampleRate,
                            static_cast<unsigned int>(numChannels), bits, {}, 0));
    jassert(writer != nullptr);

    std::vector<const float*> floats;
    for (const auto& c : channels)
        floats.push_back(c.data());
    floats.push_back(nullptr);

    if (format == SampleFormat::Float32)
        writer->writeFromFloatArrays(floats.data(), numChannels, numSamples);
    else
    {
        std::vector<std::vector<int>> ints;
        for (size_t ch = 0; ch < channels.size(); ++ch)
        {
            TpdfDither dither(static_cast<uint32_t>(ch));
            ints.push_back(quantise(channels[ch], bits, format == SampleFormat::Int16 ? &dither : nullptr));
            for (auto& v : ints.back())
                v = static_cast<int>(static_cast<unsigned int>(v) << (kWriterBits - bits));
        }
        std::vector<const int*> pointers;
        for (const auto& c : ints)
            pointers.push_back(c.data());
        pointers.push_back(nullptr);
        writer->write(pointers.data(), numSamples);
    }
    writer.reset(); // writes the final header and releases the stream
    return block;
}

} // namespace talmo::cli
