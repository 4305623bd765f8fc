#include "EngineRender.h"

#include <algorithm>

namespace talmo::match
{

std::vector<float> EngineRender::render(const Params& sound, int sampleRate, size_t samples)
{
    // A fresh preparation per render: the engine's state (voices, reverb, delay, hit counter) must not
    // carry one candidate's tail into the next.
    engine.prepare(sampleRate, kBlock);
    // The noise layers are seeded from the hit count, which preparing keeps: every render is a first hit,
    // as on a fresh processor.
    engine.hitCounter = 0;
    const auto latency = static_cast<size_t>(engine.latencySamples());
    const size_t total = samples + latency;
    left.resize(total);
    right.resize(total);

    const MidiHit hit { 0, kNote };
    for (size_t position = 0; position < total; position += kBlock)
    {
        const int n = static_cast<int>(std::min<size_t>(kBlock, total - position));
        engine.process(left.data() + position, right.data() + position, n, sound, &hit, position == 0 ? 1 : 0,
                       nullptr);
    }
    std::vector<float> mono(samples);
    for (size_t i = 0; i < samples; ++i)
        mono[i] = 0.5f * (left[i + latency] + right[i + latency]);
    return mono;
}

} // namespace talmo::match
