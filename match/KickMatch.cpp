#include "KickMatch.h"

#include "AudioFile.h"
#include "BodyEstimate.h"
#include "EngineRender.h"
#include "FactoryPresets.h"
#include "KickDistance.h"
#include "LocalSearch.h"
#include "Onset.h"
#include "SearchSpace.h"
#include "WorkPool.h"

#include <nlopt.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace talmo::match
{

namespace
{
constexpr int kStarts = 8;
constexpr int kStartEvaluations = 500;
constexpr double kStartStep = 0.12;
constexpr int kPolishes = 4;
constexpr int kPolishEvaluations = 400;
constexpr double kPolishSteps[kPolishes] = { 0.06, 0.03, 0.015, 0.008 };
constexpr int kFinalCandidates = 6;
constexpr double kRenderMarginSeconds = 0.02;
constexpr double kUnplayable = 1e3; // the distance of a render that is not finite

/** The layers as they sound: a muted layer, or one left out by another's solo, becomes silent by its
    volume, so that the search can bring it in; mute and solo are then off. */
Params audibleLayersByVolume(Params p)
{
    const bool anySolo = std::any_of(p.layers.begin(), p.layers.end(), [](const auto& l) { return l.solo; });
    for (auto& layer : p.layers)
    {
        const bool audible = anySolo ? layer.solo : !layer.mute;
        if (!audible)
            layer.vol = 0;
        layer.mute = false;
        layer.solo = false;
    }
    return p;
}

Params withBody(Params p, const BodyEstimate& body)
{
    const auto set = [&](const char* id, const std::optional<double>& v) {
        if (v)
        {
            const auto& row = *findParam(id);
            p.set(row, std::clamp(static_cast<float>(*v), row.minValue, row.maxValue));
        }
    };
    set("l1_tune", body.settledHz);
    set("l1_penv", body.penvSemitones);
    set("l1_ptime", body.ptimeMs);
    set("l1_decay", body.decaySeconds);
    return p;
}

struct Candidate
{
    Params sound;
    double distance = kUnplayable;
};

/** Everything the threads share: the reference at the search rate, the best so far and the progress. */
class Search
{
public:
    Search(const KickDistance& distance, const SearchSpace& space, int planned, const ProgressCallback& progress,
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

    /** The objective of a local search around a start sound. */
    Objective objectiveFrom(const Params& start, EngineRender& render)
    {
        return [this, start, &render](const std::vector<double>& x) {
            if (cancelled())
                throw nlopt::forced_stop();
            return evaluate(space.apply(start, x), render);
        };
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

int budgetOf(int evaluations, double effort)
{
    return std::max(1, static_cast<int>(std::lround(evaluations * effort)));
}

std::vector<float> fromOnset(const std::vector<float>& mono, int rate)
{
    const size_t onset = Onset::of(mono.data(), mono.size(), rate);
    return { mono.begin() + static_cast<std::ptrdiff_t>(onset), mono.end() };
}
} // namespace

int finalRateFor(int referenceRate)
{
    return referenceRate >= kMinFinalRate && referenceRate <= kMaxFinalRate ? referenceRate : 48000;
}

MatchResult matchKick(const MatchRequest& request, const ProgressCallback& progress, const std::atomic<bool>* cancel)
{
    const auto factory = request.factory.empty() ? buildFactoryPresets() : request.factory;
    const int threads = WorkPool::threadsFor(request.threads);
    const SearchSpace space;

    MatchResult result;
    result.searchRate = std::min(kSearchRate, finalRateFor(request.sampleRate));
    result.finalRate = finalRateFor(request.sampleRate);
    const auto searchReference = resampled(request.reference, request.sampleRate, result.searchRate);
    const KickDistance searchDistance(searchReference, result.searchRate, request.spanSeconds);

    const int startBudget = budgetOf(kStartEvaluations, request.effort);
    const int polishBudget = budgetOf(kPolishEvaluations, request.effort);
    const int starts = std::min<int>(kStarts, static_cast<int>(factory.size()));
    const int planned = static_cast<int>(factory.size()) + 2 * starts + starts * startBudget + kPolishes * polishBudget;
    Search search(searchDistance, space, planned, progress, cancel);
    WorkPool pool(threads);

    // Every factory preset as it is.
    std::vector<Candidate> presets(factory.size());
    pool.run(factory.size(), [&](size_t i, EngineRender& render) {
        presets[i].sound = paramsOf(factory[i].values);
        if (!search.cancelled())
            presets[i].distance = search.evaluate(presets[i].sound, render);
    });
    std::vector<size_t> order(factory.size());
    std::iota(order.begin(), order.end(), size_t { 0 });
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return presets[a].distance < presets[b].distance; });

    // The closest presets, each as it is and with the measured body, the closer of the two.
    const auto body = estimateBody(fromOnset(searchReference, result.searchRate), result.searchRate);
    std::vector<Candidate> startSounds(static_cast<size_t>(starts));
    pool.run(startSounds.size(), [&](size_t i, EngineRender& render) {
        const auto base = audibleLayersByVolume(presets[order[i]].sound);
        const auto measured = withBody(base, body);
        startSounds[i] = { base, search.cancelled() ? kUnplayable : search.evaluate(base, render) };
        const double d = search.cancelled() ? kUnplayable : search.evaluate(measured, render);
        if (d < startSounds[i].distance)
            startSounds[i] = { measured, d };
    });
    result.startDistance = search.best().distance;

    // A coarse search from every start, then finer ones around the best two.
    std::vector<Candidate> searched(startSounds.size());
    pool.run(startSounds.size(), [&](size_t i, EngineRender& render) {
        const auto& start = startSounds[i];
        const auto found = localSearch(search.objectiveFrom(start.sound, render), space.coordinates(start.sound),
                                       start.distance, { startBudget, kStartStep });
        searched[i] = { space.apply(start.sound, found.x), found.distance };
    });
    std::sort(searched.begin(), searched.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    std::vector<Candidate> polished(kPolishes);
    pool.run(polished.size(), [&](size_t i, EngineRender& render) {
        const auto& start = searched[std::min(i % 2, searched.size() - 1)];
        const auto found = localSearch(search.objectiveFrom(start.sound, render), space.coordinates(start.sound),
                                       start.distance, { polishBudget, kPolishSteps[i] });
        polished[i] = { space.apply(start.sound, found.x), found.distance };
    });
    result.searchDistance = search.best().distance;
    result.evaluations = search.evaluations();
    result.cancelled = search.cancelled();

    // The final judgement at the reference's rate: the best found, the other searches' ends and the closest presets.
    const auto finalReference = resampled(request.reference, request.sampleRate, result.finalRate);
    const KickDistance finalDistance(finalReference, result.finalRate, request.spanSeconds);
    result.spanSeconds = finalDistance.spanSeconds();
    std::vector<Candidate> finalists { search.best() };
    for (const auto* group : { &polished, &searched })
        for (const auto& c : *group)
            if (finalists.size() < kFinalCandidates && c.distance < kUnplayable)
                finalists.push_back(c);
    const size_t presetFinalists = std::min<size_t>(kFinalCandidates, order.size());
    std::vector<double> finalDistances(finalists.size() + presetFinalists);
    const size_t finalSamples = finalDistance.spanSamples() + static_cast<size_t>(kRenderMarginSeconds * result.finalRate);
    pool.run(finalDistances.size(), [&](size_t i, EngineRender& render) {
        const auto& sound = i < finalists.size() ? finalists[i].sound : presets[order[i - finalists.size()]].sound;
        const double d = finalDistance.to(render.render(sound, result.finalRate, finalSamples));
        finalDistances[i] = std::isfinite(d) ? d : kUnplayable;
    });

    result.factoryDistance = kUnplayable;
    for (size_t k = 0; k < presetFinalists; ++k)
        if (finalDistances[finalists.size() + k] < result.factoryDistance)
        {
            result.factoryDistance = finalDistances[finalists.size() + k];
            result.factoryIndex = static_cast<int>(order[k]);
        }
    result.factoryName = result.factoryIndex >= 0 ? factory[static_cast<size_t>(result.factoryIndex)].displayName() : "";

    const auto closest = std::min_element(finalDistances.begin(), finalDistances.end()) - finalDistances.begin();
    const auto pick = static_cast<size_t>(closest);
    result.sound = pick < finalists.size() ? finalists[pick].sound : presets[order[pick - finalists.size()]].sound;
    result.distance = finalDistances[pick];

    const auto referenceHit = fromOnset(finalReference, result.finalRate);
    const auto window = SettledPitchWindow::of(referenceHit, result.finalRate);
    EngineRender render;
    const auto matchHit = fromOnset(render.render(result.sound, result.finalRate, referenceHit.size()), result.finalRate);
    result.referenceHz = settledPitch(referenceHit, result.finalRate, window);
    result.matchHz = settledPitch(matchHit, result.finalRate, window);
    return result;
}

} // namespace talmo::match
