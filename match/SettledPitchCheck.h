#pragma once

#include "BodyEstimate.h"
#include "EngineRender.h"
#include "Onset.h"
#include "ParamTable.h"

#include <algorithm>
#include <cmath>

#include <optional>
#include <vector>

namespace talmo::match
{

/** The samples from the onset on. */
inline std::vector<float> fromOnset(const std::vector<float>& mono, int rate)
{
    const size_t onset = Onset::of(mono.data(), mono.size(), rate);
    return { mono.begin() + static_cast<std::ptrdiff_t>(onset), mono.end() };
}

/** The settled pitch of sounds read in the reference's window, and the body tuning that moves a sound's
    onto the reference's (the settled pitch follows l1_tune in proportion). */
class SettledPitchCheck
{
public:
    static constexpr int kPitchCorrections = 4;
    static constexpr double kCorrectedCents = 3.0; // a settled pitch closer than this is left as it is
    static constexpr double kMarginSeconds = 0.05;

    SettledPitchCheck(const std::vector<float>& reference, int sampleRate) : rate(sampleRate)
    {
        auto hit = fromOnset(reference, rate);
        window = SettledPitchWindow::of(hit, rate);
        samples = std::min(hit.size(), static_cast<size_t>((window.startSeconds + window.lengthSeconds + kMarginSeconds) * rate));
        hit.resize(samples);
        referenceHz = settledPitch(hit, rate, window);
    }

    std::optional<double> of(const Params& sound, EngineRender& render) const
    {
        auto hit = fromOnset(render.render(sound, rate, samples + static_cast<size_t>(kMarginSeconds * rate)), rate);
        hit.resize(std::min(hit.size(), samples));
        return settledPitch(hit, rate, window);
    }

    /** The sound with l1_tune moved until its settled pitch is within kCorrectedCents of the reference's;
        empty when it already is, or when it has no settled pitch. */
    std::optional<Params> corrected(Params sound, EngineRender& render) const
    {
        const auto& tune = *findParam("l1_tune");
        for (int step = 0; step < kPitchCorrections; ++step)
        {
            const auto hz = of(sound, render);
            if (!hz || *hz <= 0)
                return std::nullopt;
            if (std::fabs(1200.0 * std::log2(*hz / *referenceHz)) < kCorrectedCents)
                return step == 0 ? std::nullopt : std::optional<Params>(sound);
            const float moved = static_cast<float>(sound.layers[0].tune * *referenceHz / *hz);
            sound.layers[0].tune = std::clamp(moved, tune.minValue, tune.maxValue);
        }
        return sound;
    }

    std::optional<double> referenceHz;

private:
    int rate;
    SettledPitchWindow window;
    size_t samples = 0;
};

} // namespace talmo::match
