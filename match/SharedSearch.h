#pragma once
// Internal to the search: the state its threads share. Not part of the library's interface.

#include "EngineRender.h"
#include "EvolutionSearch.h"
#include "KickDistance.h"
#include "KickMatch.h"
#include "LocalSearch.h"
#include "SearchSpace.h"
#include "WorkPool.h"

#include <nlopt.hpp>

#include <atomic>
#include <mutex>
#include <vector>

namespace talmo::match
{

constexpr double kUnplayable = 1e3; // the distance of a render that is not finite

struct Candidate
{
    Params sound;
    double distance = kUnplayable;
};

/** Everything the search's threads share: the reference at the search rate, the best so far and the progress. */
class SharedSearch
{
public:
    static constexpr int kOverdriveModes = 4;
    static constexpr int kSwitchTries = kOverdriveModes - 1 + 3; // the other modes and three switches
    static constexpr double kRenderMarginSeconds = 0.02; // renders run past the compared span by this, for the onset

    SharedSearch(const KickDistance& distance, const SearchSpace& space, int planned, const ProgressCallback& progress,
           const std::atomic<bool>* cancel)
        : distance(distance), space(space), planned(planned), progress(progress), cancel(cancel)
    {
    }

    bool cancelled() const { return cancel != nullptr && cancel->load(); }

    double evaluate(const Params& sound, EngineRender& render)
    {
        const auto samples = distance.spanSamples() +
                             static_cast<size_t>(kRenderMarginSeconds * distance.sampleRate());
        const auto mono = render.render(sound, distance.sampleRate(), samples);
        double d = distance.to(mono);
        if (!std::isfinite(d))
            d = kUnplayable;
        note(sound, d);
        return d;
    }

    /** The objective of a local search around a start sound, over every coordinate of the space or over
        the ones listed. */
    Objective objectiveFrom(const Params& start, EngineRender& render, const std::vector<int>& only = {})
    {
        return [this, start, &render, only](const std::vector<double>& x) {
            if (cancelled())
                throw nlopt::forced_stop();
            return evaluate(space.apply(start, expanded(start, x, only)), render);
        };
    }

    std::vector<double> expanded(const Params& start, const std::vector<double>& x, const std::vector<int>& only) const
    {
        if (only.empty())
            return x;
        auto full = space.coordinates(start);
        for (size_t k = 0; k < only.size(); ++k)
            full[static_cast<size_t>(only[k])] = x[k];
        return full;
    }

    /** A descent over the listed coordinates (all when empty) from a start. */
    Candidate descend(const Candidate& start, EngineRender& render, const LocalBudget& budget,
                      const std::vector<int>& only = {})
    {
        auto x0 = space.coordinates(start.sound);
        if (!only.empty())
        {
            std::vector<double> part;
            for (const int k : only)
                part.push_back(x0[static_cast<size_t>(k)]);
            x0 = part;
        }
        const auto found = localSearch(objectiveFrom(start.sound, render, only), x0, start.distance, budget);
        return { space.apply(start.sound, expanded(start.sound, found.x, only)), found.distance };
    }

    /** An evolution strategy over the whole space from a start, each generation spread over the pool. */
    Candidate evolve(const Candidate& start, WorkPool& pool, const EvolutionBudget& budget)
    {
        const auto objective = [&](const std::vector<std::vector<double>>& points) {
            std::vector<double> distances(points.size(), kUnplayable);
            pool.run(points.size(), [&](size_t k, EngineRender& render) {
                if (cancelled())
                    throw nlopt::forced_stop();
                distances[k] = evaluate(space.apply(start.sound, points[k]), render);
            });
            return distances;
        };
        const auto found = evolutionSearch(objective, space.coordinates(start.sound), start.distance, budget);
        return { space.apply(start.sound, found.x), found.distance };
    }

    /** The switches and the overdrive's character, one at a time, each kept when it brings the sound closer. */
    Candidate flipSwitches(Candidate c, EngineRender& render)
    {
        const auto tryOne = [&](const auto& change) {
            if (cancelled())
                return;
            auto p = c.sound;
            change(p);
            const double d = evaluate(p, render);
            if (d < c.distance)
                c = { p, d };
        };
        const int mode = c.sound.odMode;
        for (int m = 0; m < kOverdriveModes; ++m)
            if (m != mode)
                tryOne([m](Params& p) { p.odMode = m; });
        tryOne([](Params& p) { p.odClip = !p.odClip; });
        tryOne([](Params& p) { p.bcSoftclip = !p.bcSoftclip; });
        tryOne([](Params& p) { p.lmSoftclip = !p.lmSoftclip; });
        return c;
    }

    Candidate best()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return bestSoFar;
    }

    int evaluations()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return count;
    }

private:
    void note(const Params& sound, double d)
    {
        const std::lock_guard<std::mutex> guard(lock);
        ++count;
        if (d < bestSoFar.distance)
            bestSoFar = { sound, d };
        if (progress)
            progress({ std::min(1.0, static_cast<double>(count) / planned), bestSoFar.distance, count });
    }

    const KickDistance& distance;
    const SearchSpace& space;
    const int planned;
    const ProgressCallback& progress;
    const std::atomic<bool>* cancel;
    std::mutex lock;
    Candidate bestSoFar;
    int count = 0;
};

} // namespace talmo::match
