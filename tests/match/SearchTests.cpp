/*
 * Tests the search for a kick from the outside in: first matchKick on real sounds, then the
 * evolution search and its eigenvector routine on problems with known answers. matchKick gets a
 * request with a reference and a preset library, reports through a callback and can be stopped by
 * an atomic flag which that callback sets. evolutionSearch knows nothing of sound: it hands
 * batches of points to an objective and gets distances back, so a mathematical bowl can stand in
 * for the renderer. Bowl counts what it is asked, which lets the tests hold the search to its
 * budget and its box.
 */
#include "AudioFile.h"
#include "EvolutionSearch.h"
#include "FactoryPresets.h"
#include "KickMatch.h"
#include "SearchSpace.h"
#include "TestKicks.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace talmo::match;

namespace
{
constexpr int kRate = 44100;
constexpr double kSmallEffort = 0.15;
constexpr int kThreads = 2;
constexpr size_t kPreset = 30;
constexpr double kComparedSeconds = 0.3; // enough for the body's sweep and its settled pitch, and quick

/** The factory library without one preset, so that the search has to find that one's sound itself. */
std::vector<talmo::PresetData> factoryWithout(size_t index)
{
    // Presets after the removed one move down a place, so positions in this list no longer match
    // those in the full library from there on.
    auto presets = talmo::buildFactoryPresets();
    presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(index));
    return presets;
}
} // namespace

TEST(KickMatch, FindsAFactorySoundGivenAsAFileWithTheLibraryLackingIt)
{
    const talmo::cli::test::ScratchFolder scratch;
    const auto path = scratch.path("preset.wav");
    const auto sound = paramsOf(talmo::buildFactoryPresets()[kPreset].values);
    // Rendered for 3 s although just 0.3 s is compared: the reference is a whole kick file, as a
    // user would give it.
    ASSERT_TRUE(kicks::writeWav(path, kicks::renderKick(sound, kRate, 3.0), kRate));
    const auto audio = readAudioFile(path);

    MatchRequest request;
    request.reference = audio.samples;
    request.sampleRate = audio.sampleRate;
    request.threads = kThreads;
    request.effort = kSmallEffort;
    request.factory = factoryWithout(kPreset);
    request.spanSeconds = kComparedSeconds;
    const auto result = matchKick(request);

    EXPECT_EQ(result.finalRate, kRate);
    EXPECT_LE(result.distance, 1.0);
    // The search has to improve on the nearest preset left in the library; handing that preset
    // back would not pass.
    EXPECT_LT(result.distance, result.factoryDistance);
    ASSERT_TRUE(result.referenceHz && result.matchHz);
    // The pitch error in cents, 1200 to the octave. Ten cents are about 0.6 %, or 0.3 Hz at 55 Hz.
    EXPECT_NEAR(1200.0 * std::log2(*result.matchHz / *result.referenceHz), 0.0, 10.0);
    // Goes through all parameters, including those that the search may leave alone, since the
    // result has to be a valid sound as a whole.
    for (const auto& row : talmo::allParams())
    {
        EXPECT_GE(valueOf(result.sound, row), row.minValue) << row.id;
        EXPECT_LE(valueOf(result.sound, row), row.maxValue) << row.id;
    }
}

TEST(KickMatch, StopsWhenCancelledWithTheBestSoFar)
{
    const auto reference = kicks::renderKick(paramsOf(talmo::buildFactoryPresets()[40].values), kRate, 1.0);
    MatchRequest request;
    request.reference = reference;
    request.sampleRate = kRate;
    request.threads = kThreads;
    request.spanSeconds = kComparedSeconds;
    const auto presets = talmo::buildFactoryPresets();
    // Ten presets keep the start short, and the reference, at index 40, is not among them.
    request.factory.assign(presets.begin(), presets.begin() + 10);
    std::atomic<bool> cancel { false };
    constexpr int kStopAfter = 40;
    int calls = 0;
    const auto result = matchKick(
        request,
        [&](const MatchProgress& p) {
            // A plain int is enough as long as the reports come one at a time, which this test
            // relies on despite the two threads.
            ++calls;
            if (p.evaluations >= kStopAfter)
                cancel = true;
        },
        &cancel);
    EXPECT_TRUE(result.cancelled);
    // Forty evaluations need at least forty reports, so progress has to be reported for each
    // evaluation and not just per batch. The next limit leaves room for up to nine more
    // evaluations after the request to stop.
    EXPECT_GE(calls, kStopAfter);
    EXPECT_LT(result.evaluations, kStopAfter + 10);
    EXPECT_TRUE(std::isfinite(result.distance));
    // Stopping early may not give a result worse than the nearest preset; the 1e-9 allows for
    // rounding when the two are the same.
    EXPECT_LE(result.distance, result.factoryDistance + 1e-9);
}

TEST(KickMatch, ACancelledSearchNotToBeJudgedReturnsItsBestAtOnce)
{
    MatchRequest request;
    request.reference = kicks::renderKick(paramsOf(talmo::buildFactoryPresets()[40].values), kRate, 1.0);
    request.sampleRate = kRate;
    request.threads = kThreads;
    request.spanSeconds = kComparedSeconds;
    const auto presets = talmo::buildFactoryPresets();
    request.factory.assign(presets.begin(), presets.begin() + 10);
    // The one difference from the test before: once cancelled, the best sound is not to be
    // rendered again for a final judgement.
    request.judgeWhenCancelled = false;
    std::atomic<bool> cancel { false };
    constexpr int kStopAfter = 40;
    double bestSeen = 0;
    int evaluations = 0;
    const auto result = matchKick(
        request,
        [&](const MatchProgress& p) {
            // Overwritten at each report, so after the run these hold the last one. The result is
            // compared with them exactly, because it should be those same numbers and not a new
            // measurement.
            bestSeen = p.bestDistance;
            evaluations = p.evaluations;
            if (p.evaluations >= kStopAfter)
                cancel = true;
        },
        &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.evaluations, evaluations) << "nothing rendered after the last report";
    EXPECT_EQ(result.distance, bestSeen) << "the best as the search measured it";
    EXPECT_EQ(result.factoryIndex, -1) << "judged again at the final rate";
    EXPECT_FALSE(result.matchHz.has_value());
}

namespace
{
struct EigenCase
{
    const char* what;
    size_t n;
    std::vector<double> matrix; // symmetric, row-major
};

/** A rotated, badly scaled bowl in [0, 1]^n whose lowest point is `centre`; counts the points asked for
    and the ones outside the box. */
struct Bowl
{
    std::vector<double> centre;
    double conditioning = 1e3;
    int asked = 0, outside = 0;

    // The coupling can be undone, so the sum is zero at `centre` and nowhere else. The root makes
    // the value shrink in proportion to the distance from it. Needs at least two coordinates, as n
    // - 1 is a divisor.
    double at(const std::vector<double>& x) const
    {
        const size_t n = x.size();
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
        {
            // neighbouring coordinates coupled, then scaled from 1 to `conditioning`
            const double u = (x[i] - centre[i]) + 0.5 * (x[(i + 1) % n] - centre[(i + 1) % n]);
            // With n = 12 and a conditioning of 1000 the weights rise from 1 at i = 0 to 1000 at i
            // = 11, so the bowl is about 32 times steeper one way than another. A search with
            // equal steps in all directions would crawl here.
            sum += std::pow(conditioning, static_cast<double>(i) / static_cast<double>(n - 1)) * u * u;
        }
        return std::sqrt(sum);
    }

    // The returned function keeps a pointer to this Bowl, which has to outlive it; a copy of the
    // Bowl has counters of its own. Distances come back in the order of the points.
    BatchObjective objective()
    {
        return [this](const std::vector<std::vector<double>>& points) {
            std::vector<double> d;
            for (const auto& x : points)
            {
                ++asked;
                for (const double v : x)
                    if (v < 0.0 || v > 1.0)
                        ++outside;
                d.push_back(at(x));
            }
            return d;
        };
    }
};
} // namespace

TEST(EvolutionSearch, EigenvectorsAndValuesRebuildTheMatrix)
{
    // The repeated case has the eigenvalues 2, 2 and 0, where the vectors for 2 are not unique;
    // the nearly singular one has 1.999999 and 0.000001. Rebuilding the matrix works for any valid
    // choice of vectors, their signs and their order.
    const EigenCase cases[] = {
        { "diagonal", 3, { 3, 0, 0, 0, 1, 0, 0, 0, 2 } },
        { "coupled pair", 2, { 2, 1, 1, 2 } },
        { "repeated eigenvalue", 3, { 2, 0, 0, 0, 1, 1, 0, 1, 1 } },
        { "dense 4 x 4", 4, { 4, 1, -2, 0.5, 1, 3, 0.2, -1, -2, 0.2, 5, 1.5, 0.5, -1, 1.5, 2 } },
        { "nearly singular", 2, { 1, 0.999999, 0.999999, 1 } },
    };
    for (const auto& c : cases)
    {
        // Works on a copy, so that the results are compared with the matrix as given.
        auto work = c.matrix;
        std::vector<double> values, vectors;
        symmetricEigen(work, c.n, values, vectors);
        for (size_t i = 0; i < c.n; ++i)
            for (size_t j = 0; j < c.n; ++j)
            {
                double rebuilt = 0, dot = 0;
                for (size_t k = 0; k < c.n; ++k)
                {
                    // Eigenvector k is column k. For the coupled pair, (1, 1)/√2 with 3 and (1,
                    // -1)/√2 with 1 give entry (0, 1) as 3/2 - 1/2 = 1. The second sum shows that
                    // the columns have length 1 and stand at right angles.
                    rebuilt += vectors[i * c.n + k] * values[k] * vectors[j * c.n + k];
                    dot += vectors[k * c.n + i] * vectors[k * c.n + j];
                }
                EXPECT_NEAR(rebuilt, c.matrix[i * c.n + j], 1e-9) << c.what << " at " << i << ", " << j;
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << c.what << ": columns " << i << ", " << j;
            }
    }
}

TEST(EvolutionSearch, FindsTheLowestPointOfABowlWithinTheBox)
{
    struct Case
    {
        const char* what;
        std::vector<double> centre, start;
        double step;
    };
    const std::vector<double> middle(12, 0.5);
    std::vector<double> onEdges(12, 0.3);
    // With the lowest point on two faces, many steps towards it would leave the box; the search
    // has to reach it without asking for a point outside.
    onEdges[0] = 0.0;
    onEdges[5] = 1.0;
    const Case cases[] = {
        { "inside, from the middle", { 0.2, 0.7, 0.4, 0.9, 0.1, 0.6, 0.35, 0.8, 0.55, 0.25, 0.65, 0.45 }, middle, 0.2 },
        { "on two faces of the box", onEdges, middle, 0.2 },
        { "from a corner, small first step", middle, std::vector<double>(12, 1.0), 0.02 },
    };
    for (const auto& c : cases)
    {
        Bowl bowl { c.centre };
        // The start's distance is worked out beforehand with `at`, which does not count, so
        // `asked` covers just what the search requests. 6000 is the most it may request.
        const auto found = evolutionSearch(bowl.objective(), c.start, bowl.at(c.start), { 6000, c.step, 12, 7 });
        EXPECT_LT(found.distance, 1e-3) << c.what;
        // The point and the distance returned have to belong together, not come from different
        // candidates.
        EXPECT_NEAR(found.distance, bowl.at(found.x), 1e-12) << c.what;
        EXPECT_EQ(bowl.outside, 0) << c.what;
        EXPECT_LE(bowl.asked, 6000) << c.what;
        EXPECT_EQ(found.evaluations, bowl.asked) << c.what;
    }
}

TEST(EvolutionSearch, TheSameSeedGivesTheSameSearchAndAThrowEndsItWithTheBestSoFar)
{
    const std::vector<double> start(8, 0.9);
    // Two bowls with separate counters, alike in shape, so the runs share nothing but their
    // inputs. The results must then agree to the last bit.
    Bowl first { std::vector<double>(8, 0.3) }, second = first;
    const EvolutionBudget budget { 400, 0.1, 8, 3 };
    const auto a = evolutionSearch(first.objective(), start, first.at(start), budget);
    const auto b = evolutionSearch(second.objective(), start, second.at(start), budget);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_LT(a.distance, first.at(start));

    // The copy brings along the count of the first search, hence the reset. `bowl` has to be made
    // from `stopped`, or the count tested below would rise in another object.
    Bowl stopped = first;
    stopped.asked = 0;
    constexpr int kStopAfter = 48;
    const auto bowl = stopped.objective();
    const auto ended = evolutionSearch(
        [&](const std::vector<std::vector<double>>& points) {
            // Thrown before the batch is evaluated, so the refused points count neither in `asked`
            // nor in the result. The exception ends the search inside evolutionSearch and does not
            // reach the test, which gets the best of the 48 points already measured.
            if (stopped.asked >= kStopAfter)
                throw std::runtime_error("stop");
            return bowl(points);
        },
        start, stopped.at(start), budget);
    EXPECT_EQ(stopped.asked, kStopAfter);
    EXPECT_EQ(ended.evaluations, kStopAfter);
    EXPECT_LT(ended.distance, stopped.at(start));
    EXPECT_NEAR(ended.distance, stopped.at(ended.x), 1e-12);
}
