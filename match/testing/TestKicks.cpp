/*
 * Makes kick sounds with known parameters, renders them to samples and writes them as WAV files.
 * Sounds start from factory presets, either as they are or with their searched coordinates
 * shifted, and carry the index of their preset so that a result can be traced back to it.
 */
#include "TestKicks.h"

#include "EngineRender.h"
#include "FactoryPresets.h"
#include "Onset.h"
#include "SearchSpace.h"

#include <sndfile.h>

#include <algorithm>
#include <random>

namespace talmo::match::kicks
{

namespace
{
constexpr double kTailDropDb = -90.0;
}

std::vector<TestKick> randomKicks(int count, unsigned seed)
{
    const auto factory = buildFactoryPresets();
    const SearchSpace space;
    // One generator feeds both the preset choice and the shifts, so the order of draws is part of
    // what a seed means. Adding a searched parameter changes the sounds a seed gives.
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, factory.size() - 1);
    std::uniform_real_distribution<double> move(-kSpread, kSpread);
    std::vector<TestKick> kicks;
    for (int i = 0; i < count; ++i)
    {
        const size_t index = pick(random);
        const auto& base = factory[index];
        const auto sound = paramsOf(base.values);
        auto x = space.coordinates(sound);
        // A shift past either end stops there: 0.9 moved by 0.3 becomes 1.0.
        for (auto& v : x)
            v = std::clamp(v + move(random), 0.0, 1.0);
        kicks.push_back({ "random " + std::to_string(i) + " (" + base.name + ")", space.apply(sound, x), index });
    }
    return kicks;
}

std::vector<TestKick> factoryKicks(int count)
{
    if (count <= 0)
        return {};
    const auto factory = buildFactoryPresets();
    // With 50 presets and a count of 8 the step is 6, giving indices 0, 6, up to 42. A count above
    // the library's size gives a step of 1 and returns the whole library, fewer than asked.
    const size_t step = std::max<size_t>(1, factory.size() / static_cast<size_t>(count));
    std::vector<TestKick> kicks;
    for (size_t i = 0; i < factory.size() && kicks.size() < static_cast<size_t>(count); i += step)
        kicks.push_back({ "factory " + std::to_string(i) + " " + factory[i].name, paramsOf(factory[i].values), i });
    return kicks;
}

std::vector<float> renderKick(const Params& sound, int sampleRate, double seconds)
{
    EngineRender render;
    auto mono = render.render(sound, sampleRate, static_cast<size_t>(seconds * sampleRate));
    // A silent render has length 0 here; one sample is kept so the result is not empty.
    mono.resize(std::max<size_t>(1, lengthWithin(mono.data(), mono.size(), kTailDropDb)));
    return mono;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels)
{
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // libsndfile counts frames, one sample per channel: 10 samples in 2 channels are 5 frames.
    // Samples that do not fill a frame are left out.
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const auto written = sf_writef_float(file, samples.data(), frames);
    // sf_close stands first so that the file is closed even after a short write.
    return sf_close(file) == 0 && written == frames;
}

} // namespace talmo::match::kicks
