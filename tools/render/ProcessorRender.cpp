/*
 * Drives the processor block by block with timed note-ons and collects its stereo output. Hit
 * times become sorted sample positions first, since the block loop walks through them once.
 * Preparation comes before the latency is read, and the latency is then cut from the front so that
 * positions in the result match those of the hits. Recording ends at a fixed length or when the
 * tail rule says so, and the surplus of the last block is trimmed.
 */
#include "ProcessorRender.h"

#include "CliError.h"
#include "PluginProcessor.h"
#include "TailRule.h"

#include <algorithm>
#include <cmath>

namespace talmo::cli
{

namespace
{
constexpr int kMidiChannel = 1;
constexpr juce::uint8 kVelocity = 100;
} // namespace

std::vector<long long> hitSamples(const std::vector<double>& hits, int rate)
{
    std::vector<long long> samples;
    if (hits.empty())
        return samples;
    // The earliest hit becomes sample 0, whatever the order given: 0.5 s and 0.25 s at 48000 Hz
    // give 0 and 12000. An empty list must return before this, as it has no smallest element to
    // read.
    const double first = *std::min_element(hits.begin(), hits.end());
    for (const double t : hits)
        samples.push_back(std::llround((t - first) * rate));
    std::sort(samples.begin(), samples.end());
    return samples;
}

StereoRender playHits(TalmoAudioProcessor& processor, const PlayRequest& request, const std::atomic<bool>* cancel)
{
    const auto hits = hitSamples(request.hits, request.rate);
    const long long lastHit = hits.empty() ? 0 : hits.back();

    if (request.exactMath)
        processor.engine.exactMath = true;
    processor.setNonRealtime(true);
    processor.setRateAndBufferSizeDetails(request.rate, kRenderBlock);
    processor.prepareToPlay(request.rate, kRenderBlock);
    const long long latency = processor.getLatencySamples();

    std::optional<long long> fixedLength;
    // At least one sample, so a tiny duration does not round to an empty result.
    if (request.seconds)
        fixedLength = std::max(1LL, std::llround(*request.seconds * request.rate));
    TailRule tail(request.rate, lastHit);

    StereoRender out;
    out.rate = request.rate;
    juce::AudioBuffer<float> buffer(2, kRenderBlock);
    juce::MidiBuffer midi;
    size_t nextHit = 0;

    for (long long position = 0;; position += kRenderBlock)
    {
        const long long produced = static_cast<long long>(out.left.size());
        // A fixed length ends the loop even if hits remain. Without one, something must have been
        // produced before the tail rule is asked, because latency can swallow whole blocks.
        if (fixedLength ? produced >= *fixedLength : (produced > 0 && tail.done()))
            break;
        if (cancel != nullptr && cancel->load())
            throw interrupted();

        // A hit at sample h of the processor's time line is heard at h + latency: dropping the first
        // latency samples puts it at h of the result.
        midi.clear();
        // Sorted hits let one index move forward through the list. The event offset lies within
        // the block: a hit at 1000 falls in the block starting at 512, at offset 488.
        while (nextHit < hits.size() && hits[nextHit] < position + kRenderBlock)
        {
            midi.addEvent(juce::MidiMessage::noteOn(kMidiChannel, request.note, kVelocity),
                          static_cast<int>(hits[nextHit] - position));
            ++nextHit;
        }
        processor.processBlock(buffer, midi);

        // Latency may span blocks: with 600 samples, the first block is dropped whole and the
        // second loses 88, keeping 424.
        const long long skip = std::clamp(latency - position, 0LL, static_cast<long long>(kRenderBlock));
        const int n = kRenderBlock - static_cast<int>(skip);
        const float* l = buffer.getReadPointer(0) + skip;
        const float* r = buffer.getReadPointer(1) + skip;
        out.left.insert(out.left.end(), l, l + n);
        out.right.insert(out.right.end(), r, r + n);
        // The tail rule gets just the samples that are kept, so it counts from the same origin as
        // lastHit.
        tail.feed(l, r, n);
    }

    const auto length = static_cast<size_t>(fixedLength ? *fixedLength : tail.length());
    out.left.resize(length);
    out.right.resize(length);
    processor.releaseResources();
    return out;
}

} // namespace talmo::cli
