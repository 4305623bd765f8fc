/*
 * Finds the engine settings whose kick comes closest to a reference recording. The factory presets
 * are ranked, the closest get the measured body and a short descent, and the best of these goes
 * through two evolution runs, the switches and several fine descents, all at the search rate and
 * through one SharedSearch that gathers the best sound and the evaluation count. The survivors,
 * copies of them retuned to the reference's pitch and the closest presets are then judged again at
 * the final rate, where a pitch miss costs extra. Parallel steps write only to their own slot and
 * are read once the pool has run.
 */
#include "KickMatch.h"

#include "AudioFile.h"
#include "BodyEstimate.h"
#include "EngineRender.h"
#include "FactoryPresets.h"
#include "KickDistance.h"
#include "LocalSearch.h"
#include "Onset.h"
#include "SearchSpace.h"
#include "SettledPitchCheck.h"
#include "SharedSearch.h"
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
constexpr int kBodyEvaluations = 125; // from each start, on the body and the levels alone
constexpr double kStartStep = 0.12;
constexpr int kWideEvaluations = 3000; // the evolution strategy from the closest start
constexpr double kWideStep = 0.1;
constexpr int kNarrowEvaluations = 800; // and again from its end, its shape learnt anew at a finer scale
constexpr double kNarrowStep = 0.03;
constexpr int kPopulation = 16;
constexpr unsigned kWideSeed = 1, kNarrowSeed = 2;
constexpr int kPolishes = 4;
constexpr int kPolishEvaluations = 250;
constexpr double kPolishSteps[kPolishes] = { 0.06, 0.03, 0.015, 0.008 };
constexpr int kFinalCandidates = 4;  // search results judged at the final rate, each also retuned
constexpr int kFactoryFinalists = 6; // the closest presets judged there too
constexpr const char* kBodyAndLevels[] = { "l1_tune", "l1_penv", "l1_ptime", "l1_decay", "l1_drive", "l1_vol",
                                           "l2_tune", "l2_decay", "l2_vol",  "l3_vol" };
constexpr int kRetunedEvaluations = 200;
constexpr double kPitchMissCents = 10.0;
constexpr double kPitchMissPenaltyDb = 1.0; // a finalist whose settled pitch misses by more is chosen only when this much closer

/** The layers as they sound: a muted layer, or one left out by another's solo, becomes silent by its
    volume, so that the search can bring it in; mute and solo are then off. */
Params audibleLayersByVolume(Params p)
{
    const bool anySolo = std::any_of(p.layers.begin(), p.layers.end(), [](const auto& l) { return l.solo; });
    for (auto& layer : p.layers)
    {
        // As soon as one layer is soloed the mutes no longer count: a layer both soloed and muted
        // is heard.
        const bool audible = anySolo ? layer.solo : !layer.mute;
        if (!audible)
            layer.vol = 0;
        layer.mute = false;
        layer.solo = false;
    }
    return p;
}

// Only the parts that were measured replace the preset's values, each held to its parameter's
// range. The ids must exist in the parameter table, as the lookup is dereferenced unchecked.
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

// Scales a budget by the effort but never to nothing: 125 at 0.5 gives 63, and an effort of 0
// still gives 1.
int budgetOf(int evaluations, double effort)
{
    return std::max(1, static_cast<int>(std::lround(evaluations * effort)));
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
    // A reference whose final rate is below the search rate is searched at that lower rate.
    result.searchRate = std::min(kSearchRate, finalRateFor(request.sampleRate));
    result.finalRate = finalRateFor(request.sampleRate);
    const auto searchReference = resampled(request.reference, request.sampleRate, result.searchRate);
    const KickDistance searchDistance(searchReference, result.searchRate, request.spanSeconds);

    const int bodyBudget = budgetOf(kBodyEvaluations, request.effort);
    const int polishBudget = budgetOf(kPolishEvaluations, request.effort);
    const int starts = std::min<int>(kStarts, static_cast<int>(factory.size()));
    const int wideBudget = budgetOf(kWideEvaluations, request.effort);
    const int narrowBudget = budgetOf(kNarrowEvaluations, request.effort);
    // One evaluation per preset and two per start, as is and with the body, plus the budgets of
    // the later stages. The renders of the final judgement do not go through the shared search and
    // are not planned here.
    const int planned = static_cast<int>(factory.size()) + 2 * starts + starts * bodyBudget +
                        wideBudget + narrowBudget + SharedSearch::kSwitchTries + kPolishes * polishBudget +
                        kFinalCandidates * budgetOf(kRetunedEvaluations, request.effort);
    SharedSearch search(searchDistance, space, planned, progress, cancel);
    WorkPool pool(threads);

    // Every factory preset as it is.
    std::vector<Candidate> presets(factory.size());
    pool.run(factory.size(), [&](size_t i, EngineRender& render) {
        // Filled in even after a cancel, because the starts and the final judgement read the sound
        // whether or not it was evaluated.
        presets[i].sound = paramsOf(factory[i].values);
        if (!search.cancelled())
            presets[i].distance = search.evaluate(presets[i].sound, render);
    });
    std::vector<size_t> order(factory.size());
    std::iota(order.begin(), order.end(), size_t { 0 });
    // Ties keep the factory's order. This ranking picks the starts here and the preset finalists
    // at the end.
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
        // A tie keeps the preset's own body. After a cancel both sides are kUnplayable, so the
        // base sound stays.
        if (d < startSounds[i].distance)
            startSounds[i] = { measured, d };
    });
    // Read before any descent runs, so that it shows what the presets and the measured body reach
    // by themselves.
    result.startDistance = search.best().distance;

    // From every start the body and the levels; from the closest of those the whole space by an evolution
    // strategy, wide and then narrow, and the switches; then finer local searches around its end.
    std::vector<int> bodyAndLevels;
    for (const char* id : kBodyAndLevels)
        bodyAndLevels.push_back(space.indexOf(id));
    std::vector<Candidate> bodied(startSounds.size());
    pool.run(startSounds.size(), [&](size_t i, EngineRender& render) {
        bodied[i] = search.descend(startSounds[i], render, { bodyBudget, kStartStep }, bodyAndLevels);
    });
    // Needs at least one start, and so at least one preset, to have an element to point to.
    const auto closest = *std::min_element(bodied.begin(), bodied.end(),
                                           [](const auto& a, const auto& b) { return a.distance < b.distance; });
    auto evolved = search.evolve(closest, pool, { wideBudget, kWideStep, kPopulation, kWideSeed });
    // Starts from the wide run's end with a smaller step and another seed, so that it does not
    // repeat the same random draws.
    evolved = search.evolve(evolved, pool, { narrowBudget, kNarrowStep, kPopulation, kNarrowSeed });
    EngineRender switchRender;
    std::vector<Candidate> searched { search.flipSwitches(evolved, switchRender) };
    std::vector<Candidate> polished(kPolishes);
    // All four descents leave from the same sound and differ only in their first step, from 0.06
    // down to 0.008.
    pool.run(polished.size(), [&](size_t i, EngineRender& render) {
        polished[i] = search.descend(searched.front(), render, { polishBudget, kPolishSteps[i] });
    });
    result.searchDistance = search.best().distance;
    // Taken before the retuning below, whose evaluations are therefore not in the reported count.
    result.evaluations = search.evaluations();
    result.cancelled = search.cancelled();
    // Without a final judgement the distance is the one at the search rate, and the span, factory
    // and pitch fields keep their defaults. With judgeWhenCancelled the final renders still run in
    // full, as they do not look at the cancel flag.
    if (result.cancelled && !request.judgeWhenCancelled)
    {
        const auto best = search.best();
        result.sound = best.sound;
        result.distance = best.distance;
        return result;
    }

    // The final judgement at the reference's rate: the best found, the other searches' ends and the closest presets.
    const auto finalReference = resampled(request.reference, request.sampleRate, result.finalRate);
    // Built anew because a KickDistance is tied to the rate of its reference.
    const KickDistance finalDistance(finalReference, result.finalRate, request.spanSeconds);
    result.spanSeconds = finalDistance.spanSeconds();
    // The best comes first and counts towards the limit of 4, so normally three of the polished
    // sounds follow; the end of the switch search gets in only if fewer of them are playable. The
    // same sound may appear twice.
    std::vector<Candidate> finalists { search.best() };
    for (const auto* group : { &polished, &searched })
        for (const auto& c : *group)
            if (finalists.size() < kFinalCandidates && c.distance < kUnplayable)
                finalists.push_back(c);
    const SettledPitchCheck pitch(finalReference, result.finalRate);
    if (pitch.referenceHz)
    {
        // Each retuned, then searched again with the tuning held, and retuned once more.
        std::vector<int> allButTune;
        // Leaves out l1_tune, so that the descent below cannot undo the retuning.
        for (size_t k = 0; k < space.size(); ++k)
            if (static_cast<int>(k) != space.indexOf("l1_tune"))
                allButTune.push_back(static_cast<int>(k));
        const int retunedBudget = budgetOf(kRetunedEvaluations, request.effort);
        std::vector<std::optional<Candidate>> corrected(finalists.size());
        pool.run(finalists.size(), [&](size_t i, EngineRender& render) {
            // The slot stays empty when no correction is available, and the finalist is then
            // judged only as it was.
            const auto p = pitch.corrected(finalists[i].sound, render);
            if (!p || search.cancelled())
                return;
            const Candidate retuned { *p, search.evaluate(*p, render) };
            const auto held = search.descend(retuned, render, { retunedBudget, kPolishSteps[1] }, allButTune);
            // Other settings can move the pitch while the tuning is held, hence the second
            // correction; if it gives nothing, the descent's end is kept. The distance is only a
            // placeholder, as from here on just the sound is read.
            corrected[i] = Candidate { pitch.corrected(held.sound, render).value_or(held.sound), kUnplayable };
        });
        // Added only after the pool has finished, since the workers read finalists by index and
        // growing it would move its elements. The sounds before retuning stay in the running.
        for (const auto& c : corrected)
            if (c)
                finalists.push_back(*c);
    }
    const size_t presetFinalists = std::min<size_t>(kFactoryFinalists, order.size());
    std::vector<double> finalDistances(finalists.size() + presetFinalists);
    const size_t finalSamples = finalDistance.spanSamples() + static_cast<size_t>(SharedSearch::kRenderMarginSeconds * result.finalRate);
    pool.run(finalDistances.size(), [&](size_t i, EngineRender& render) {
        // One index runs over both groups, search results first: with 8 finalists, 10 means the
        // preset at order[2]. The ranking and the final pick use the same mapping.
        const auto& sound = i < finalists.size() ? finalists[i].sound : presets[order[i - finalists.size()]].sound;
        const double d = finalDistance.to(render.render(sound, result.finalRate, finalSamples));
        // Keeps NaN out of the comparisons that choose the winner.
        finalDistances[i] = std::isfinite(d) ? d : kUnplayable;
    });

    result.factoryDistance = kUnplayable;
    // Finds the closest preset as it stands, without the pitch penalty. If none is below
    // kUnplayable, the index is left alone and the name can stay empty.
    for (size_t k = 0; k < presetFinalists; ++k)
        if (finalDistances[finalists.size() + k] < result.factoryDistance)
        {
            result.factoryDistance = finalDistances[finalists.size() + k];
            result.factoryIndex = static_cast<int>(order[k]);
        }
    result.factoryName = result.factoryIndex >= 0 ? factory[static_cast<size_t>(result.factoryIndex)].displayName() : "";

    std::vector<double> ranks(finalDistances.size());
    pool.run(ranks.size(), [&](size_t i, EngineRender& render) {
        const auto& sound = i < finalists.size() ? finalists[i].sound : presets[order[i - finalists.size()]].sound;
        const auto hz = pitch.referenceHz ? pitch.of(sound, render) : std::nullopt;
        // A sound whose pitch cannot be read counts as a miss too. Against a reference of 50 Hz,
        // 50.2 Hz is 6.9 cents off and passes, while 50.3 Hz is 10.4 cents off and misses.
        const bool misses = pitch.referenceHz &&
                            (!hz || std::fabs(1200.0 * std::log2(*hz / *pitch.referenceHz)) > kPitchMissCents);
        // A sound at 3.2 dB that misses ranks as 4.2 and loses to one at 4.0 dB that is in tune.
        ranks[i] = finalDistances[i] + (misses ? kPitchMissPenaltyDb : 0.0);
    });
    // The first of equal ranks wins, so a search result is preferred to a preset and the best
    // found to the rest.
    const auto pick = static_cast<size_t>(std::min_element(ranks.begin(), ranks.end()) - ranks.begin());
    result.sound = pick < finalists.size() ? finalists[pick].sound : presets[order[pick - finalists.size()]].sound;
    // Reports the measured distance, without the penalty that helped to choose.
    result.distance = finalDistances[pick];

    EngineRender render;
    result.referenceHz = pitch.referenceHz;
    // Read again from the chosen sound, also when the reference itself has no settled pitch.
    result.matchHz = pitch.of(result.sound, render);
    return result;
}

} // namespace talmo::match
