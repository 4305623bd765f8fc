// The accuracy rule for the engine's default (fast) arithmetic, measured against the exact path and against the
// same formulas in double precision. The exact path here keeps the default path's double-precision equaliser
// states (exactWithPreciseEq): they are more precise, not approximate, and with single-precision states the
// plain transcription's own difference to double precision has a part the default path lacks (their rounding
// noise in the low bands at high rates), which on clipped or crushed sounds cancels, in some quiet band-frames,
// deviations both paths share. The table also reports the band and pitch limits against the plain transcription
// with single-precision states (bit-identical to exactMath alone).
//
// Over the factory presets and seeded random sounds, two kicks a render:
//   1. in third-octave bands over 10 ms frames (where the double-precision band level is at least -60 dBFS),
//      the default path's level differs from the double-precision one by at most
//      max(0.1 dB, the plain transcription's own difference + 0.05 dB);
//   2. total energy within 0.05 dB of the exact path, and the body's settled pitch at 200 ms within 0.5 cent;
//   3. the peak sample difference to double precision at most 6 dB above the plain transcription's;
//   4. integer facts unchanged: latency, line and comb lengths, the retrigger fades, the hold phase and the
//      sample at which each voice ends.
// All four are asserted on every render (a failure names the render); the table prints the worst case of each.
//
// The test command renders every sound at one of the four rates (each rate gets a quarter of the sounds);
// TALMO_ACCURACY_FULL=1 (scripts/accuracy) renders every sound at every rate.

#include "Analysis.h"
#include "BandLevels.h"
#include "FactoryPresets.h"
#include "KickEngine.h"
#include "PitchEstimator.h"
#include "RandomParams.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;
using talmo::test::BandLevels;

constexpr double kRenderSeconds = 1.2; // a kick, and a second one halfway
constexpr int kBlock = 512;
constexpr double kRates[] = { 44100, 48000, 96000, 192000 };
constexpr int kRandomSounds = 100;
constexpr unsigned kRandomSeed = 2026;

constexpr double kBandGateDb = -60.0;
constexpr double kBandFloorDb = 0.1, kBandMarginDb = 0.05;
constexpr double kEnergyDb = 0.05;
constexpr double kPitchCents = 0.5;
constexpr double kPitchAtSeconds = 0.2;
constexpr double kPeakMarginDb = 6.0;

struct Sound
{
    std::string name;
    Params params;
};

struct Stereo
{
    std::vector<float> left, right;
};

std::vector<MidiHit> hitsFor(int n) { return { { 0, 36 }, { n / 2, 36 } }; }

/** The hits of the render that fall into the block [start, start + length), relative to it. */
int blockHits(const std::vector<MidiHit>& hits, int start, int length, MidiHit* out)
{
    int count = 0;
    for (const auto& h : hits)
        if (h.offset >= start && h.offset < start + length)
            out[count++] = { h.offset - start, h.note };
    return count;
}

template <class Engine>
Stereo render(Engine& engine, const Params& p, double rate)
{
    const int n = static_cast<int>(kRenderSeconds * rate);
    engine.prepare(rate, kBlock);
    Stereo out { std::vector<float>(static_cast<size_t>(n)), std::vector<float>(static_cast<size_t>(n)) };
    const auto hits = hitsFor(n);
    for (int start = 0; start < n; start += kBlock)
    {
        const int length = std::min(kBlock, n - start);
        MidiHit inBlock[2];
        const int count = blockHits(hits, start, length, inBlock);
        engine.process(&out.left[static_cast<size_t>(start)], &out.right[static_cast<size_t>(start)], length, p,
                       inBlock, count, nullptr);
    }
    return out;
}

uint32_t bitsOf(float x)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

/** The integer facts of an engine's state at a block boundary, and of its sizes. */
std::vector<double> integerFacts(const KickEngine& e)
{
    std::vector<double> f { static_cast<double>(e.latencySamples()),
                            static_cast<double>(e.limiter.lookaheadSamples),
                            static_cast<double>(e.widener.widenLineA.size()),
                            static_cast<double>(e.widener.widenLineB.size()),
                            static_cast<double>(e.delay.delayLineA.size()),
                            static_cast<double>(e.delay.delayLineB.size()),
                            static_cast<double>(e.limiter.limDelayL.size()),
                            static_cast<double>(e.limiter.limDelayR.size()),
                            static_cast<double>(e.limiter.limWindow.clock),
                            static_cast<double>(bitsOf(e.dirt.holdPhase)) };
    for (const auto& c : e.rumble.combs)
        f.push_back(c.line.size());
    for (const auto& a : e.rumble.allpasses)
        f.push_back(a.size());
    for (const auto& v : e.voices)
    {
        // The age of a voice stops at the sample it ends on.
        f.push_back(v.active ? 1.0 : 0.0);
        f.push_back(v.age);
        f.push_back(v.note);
        f.push_back(bitsOf(v.fade));
        f.push_back(bitsOf(v.fadeStep));
    }
    return f;
}

/** Renders the default and the exact path side by side and counts the block boundaries at which their integer
    facts differ. */
int renderPair(const Params& p, double rate, Stereo& fastOut, Stereo& exactOut)
{
    KickEngine fast, exact;
    fast.exactMath = false;
    exact.exactMath = true;
    exact.exactWithPreciseEq = true;
    const int n = static_cast<int>(kRenderSeconds * rate);
    fast.prepare(rate, kBlock);
    exact.prepare(rate, kBlock);
    for (Stereo* s : { &fastOut, &exactOut })
        *s = { std::vector<float>(static_cast<size_t>(n)), std::vector<float>(static_cast<size_t>(n)) };
    const auto hits = hitsFor(n);
    int mismatches = integerFacts(fast) == integerFacts(exact) ? 0 : 1;
    for (int start = 0; start < n; start += kBlock)
    {
        const int length = std::min(kBlock, n - start);
        MidiHit inBlock[2];
        const int count = blockHits(hits, start, length, inBlock);
        const auto at = static_cast<size_t>(start);
        fast.process(&fastOut.left[at], &fastOut.right[at], length, p, inBlock, count, nullptr);
        exact.process(&exactOut.left[at], &exactOut.right[at], length, p, inBlock, count, nullptr);
        if (integerFacts(fast) != integerFacts(exact))
            ++mismatches;
    }
    return mismatches;
}

double energy(const Stereo& s)
{
    double e = 0;
    for (const auto* ch : { &s.left, &s.right })
        for (float x : *ch)
            e += static_cast<double>(x) * x;
    return e;
}

double peakDifference(const Stereo& a, const Stereo& b)
{
    double worst = 0;
    for (size_t i = 0; i < a.left.size(); ++i)
        worst = std::max({ worst, std::fabs(static_cast<double>(a.left[i]) - b.left[i]),
                           std::fabs(static_cast<double>(a.right[i]) - b.right[i]) });
    return worst;
}

/** The settled pitch of the first kick, as the renderer's analysis reads it. */
std::optional<double> settledPitch(const Stereo& s, double rate)
{
    std::vector<float> mono(s.left.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (s.left[i] + s.right[i]);
    const talmo::cli::PitchEstimator estimator(mono, static_cast<int>(rate));
    const double window = talmo::cli::kPitchWindowMs / 1000.0;
    return estimator.fundamental(kPitchAtSeconds - 0.5 * window, window);
}

/** The worst band-frame of limit 1: how far the default path is beyond the limit there. */
struct BandReading
{
    double excessDb = -1e9; // |fast - double| - allowed
    double fastDb = 0;      // |fast - double|
    double plainDb = 0;     // |plain - double|
    double levelDb = 0;     // the double-precision level
    int frame = 0, band = 0;
};

/** One render's reading of each measure: how far it is from its limit and the figure itself. */
struct Reading
{
    BandReading band;                // against the exact path
    BandReading bandSingleStates;    // against the plain transcription with single-precision equaliser states
    double energyDb = 0;             // fast against exact
    double pitchCents = 0;           // fast against exact
    double pitchSingleStatesCents = 0;
    bool pitchAgrees = true;         // both found a pitch, or neither
    double peakAboveDb = -1e9;       // peak |fast - double| over peak |plain - double|
    double peakFast = 0, peakPlain = 0;
    int integerMismatches = 0;
};

/** Limit 1 over both channels of the default, the plain and the double-precision render. */
BandReading compareBands(const Stereo& fast, const Stereo& plain, const Stereo& precise, double rate)
{
    BandReading r;
    for (int c = 0; c < 2; ++c)
    {
        const auto of = [&](const Stereo& s) { return BandLevels::of(c == 0 ? s.left : s.right, rate); };
        const auto f = of(fast), p = of(plain), x = of(precise);
        for (int frame = 0; frame < x.frames; ++frame)
            for (int band = 0; band < x.bands; ++band)
            {
                const double reference = x.at(frame, band);
                if (reference < kBandGateDb)
                    continue;
                const double dFast = std::fabs(f.at(frame, band) - reference);
                const double dPlain = std::fabs(p.at(frame, band) - reference);
                const double excess = dFast - std::max(kBandFloorDb, dPlain + kBandMarginDb);
                if (excess > r.excessDb)
                    r = { excess, dFast, dPlain, reference, frame, band };
            }
    }
    return r;
}

Reading measure(const Params& p, double rate)
{
    Reading r;
    Stereo fast, exact;
    r.integerMismatches = renderPair(p, rate, fast, exact);
    talmo::reference::PreciseEngine preciseEngine;
    const Stereo precise = render(preciseEngine, p, rate);
    KickEngine plainEngine;
    plainEngine.exactMath = true;
    const Stereo plain = render(plainEngine, p, rate);

    r.band = compareBands(fast, exact, precise, rate);
    r.bandSingleStates = compareBands(fast, plain, precise, rate);

    const double ef = energy(fast), ee = energy(exact);
    r.energyDb = ef > 0 && ee > 0 ? 10.0 * std::log10(ef / ee) : (ef == ee ? 0.0 : 1e9);

    const auto pf = settledPitch(fast, rate), pe = settledPitch(exact, rate), pp = settledPitch(plain, rate);
    r.pitchAgrees = pf.has_value() == pe.has_value();
    if (pf && pe)
        r.pitchCents = 1200.0 * std::log2(*pf / *pe);
    if (pf && pp)
        r.pitchSingleStatesCents = 1200.0 * std::log2(*pf / *pp);

    r.peakFast = peakDifference(fast, precise);
    r.peakPlain = peakDifference(exact, precise);
    r.peakAboveDb = r.peakFast == 0 ? -1e9 : (r.peakPlain == 0 ? 1e9 : 20.0 * std::log10(r.peakFast / r.peakPlain));
    return r;
}

Params paramsOf(const talmo::PresetData& preset)
{
    return Params::from([&](const char* id) {
        const auto it = preset.values.find(id);
        return it != preset.values.end() ? it->second : 0.0f;
    });
}

std::vector<Sound> sounds()
{
    std::vector<Sound> all;
    for (const auto& preset : talmo::buildFactoryPresets())
        all.push_back({ preset.displayName(), paramsOf(preset) });
    std::mt19937 rng(kRandomSeed);
    for (int i = 0; i < kRandomSounds; ++i)
        all.push_back({ "random " + std::to_string(i), talmo::test::randomParams(rng) });
    return all;
}

struct Job
{
    size_t sound;
    double rate;
};

std::string where(const std::vector<Sound>& all, const Job& j)
{
    char rate[32];
    std::snprintf(rate, sizeof rate, " at %.1f kHz", j.rate / 1000.0);
    return all[j.sound].name + rate;
}

bool fullTable()
{
    const char* v = std::getenv("TALMO_ACCURACY_FULL");
    return v != nullptr && std::strcmp(v, "0") != 0 && *v != '\0';
}
} // namespace

TEST(Accuracy, TheDefaultPathMeetsTheAccuracyRuleOnPresetsAndRandomSoundsAtEveryRate)
{
    const auto all = sounds();
    ASSERT_EQ(all.size(), 200u);
    std::vector<Job> jobs;
    for (size_t i = 0; i < all.size(); ++i)
        if (fullTable())
            for (double rate : kRates)
                jobs.push_back({ i, rate });
        else
            jobs.push_back({ i, kRates[(i + i / 4) % 4] }); // presets next to each other get different rates

    std::vector<Reading> readings(jobs.size());
    std::atomic<size_t> next { 0 };
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t j = next++; j < jobs.size(); j = next++)
                readings[j] = measure(all[jobs[j].sound].params, jobs[j].rate);
        });
    for (auto& t : pool)
        t.join();

    size_t band = 0, energyAt = 0, pitchAt = 0, peak = 0, integers = 0;
    int bandSingle = 0, pitchSingle = 0, presetRenders = 0, presetBandSingle = 0;
    for (size_t j = 0; j < jobs.size(); ++j)
    {
        const Reading& r = readings[j];
        const std::string at = where(all, jobs[j]);
        const bool singleWithin = r.bandSingleStates.excessDb <= 0.0;
        bandSingle += singleWithin ? 1 : 0;
        if (jobs[j].sound < all.size() - kRandomSounds)
        {
            ++presetRenders;
            presetBandSingle += singleWithin ? 1 : 0;
        }
        pitchSingle += std::fabs(r.pitchSingleStatesCents) <= kPitchCents ? 1 : 0;
        EXPECT_LE(r.band.excessDb, 0.0) << at << ": band level " << r.band.fastDb << " dB from double precision, plain "
                                        << r.band.plainDb << " dB, in band " << r.band.band << " (of "
                                        << r.band.levelDb << " dBFS) at " << 10 * r.band.frame << " ms";
        EXPECT_LE(std::fabs(r.energyDb), kEnergyDb) << at << ": energy " << r.energyDb << " dB";
        EXPECT_TRUE(r.pitchAgrees) << at << ": a pitch on one path only";
        EXPECT_LE(std::fabs(r.pitchCents), kPitchCents) << at << ": pitch " << r.pitchCents << " cents";
        EXPECT_LE(r.peakAboveDb, kPeakMarginDb) << at << ": peak difference " << r.peakFast << " against plain "
                                                << r.peakPlain;
        EXPECT_EQ(r.integerMismatches, 0) << at << ": integer facts differ";
        if (r.band.excessDb > readings[band].band.excessDb)
            band = j;
        if (std::fabs(r.energyDb) > std::fabs(readings[energyAt].energyDb))
            energyAt = j;
        if (std::fabs(r.pitchCents) > std::fabs(readings[pitchAt].pitchCents))
            pitchAt = j;
        if (r.peakAboveDb > readings[peak].peakAboveDb)
            peak = j;
        if (r.integerMismatches > readings[integers].integerMismatches)
            integers = j;
    }

    const auto dbfs = [](double x) { return x > 0 ? 20.0 * std::log10(x) : -999.0; };
    const Reading &b = readings[band], &e = readings[energyAt], &p = readings[pitchAt], &k = readings[peak];
    const int total = static_cast<int>(jobs.size());
    std::printf("[ accuracy ] %d renders (%s), worst case of each measure:\n", total,
                fullTable() ? "every sound at every rate" : "every sound at one rate");
    std::printf("  1 band level: worst excess over max(0.1 dB, plain + 0.05 dB) %+.3f dB (%.3f dB from double "
                "precision, plain %.3f dB, band %d at %d ms, %.1f dBFS) at %s\n",
                b.band.excessDb, b.band.fastDb, b.band.plainDb, b.band.band, 10 * b.band.frame, b.band.levelDb,
                where(all, jobs[band]).c_str());
    std::printf("  2 energy against exact: worst %+.4f dB (limit 0.05) at %s\n", e.energyDb,
                where(all, jobs[energyAt]).c_str());
    std::printf("  2 settled pitch against exact: worst %+.4f cent (limit 0.5) at %s\n", p.pitchCents,
                where(all, jobs[pitchAt]).c_str());
    std::printf("  3 peak difference to double precision: worst %+.2f dB above plain's (limit 6; %.1f against %.1f "
                "dBFS) at %s\n",
                k.peakAboveDb, dbfs(k.peakFast), dbfs(k.peakPlain), where(all, jobs[peak]).c_str());
    std::printf("  4 integer facts: %d block boundaries differ at worst\n", readings[integers].integerMismatches);
    std::printf("  against the plain transcription with single-precision equaliser states: band limit kept on %d of %d "
                "(factory presets %d of %d), pitch limit on %d of %d\n",
                bandSingle, total, presetBandSingle, presetRenders, pitchSingle, total);
}
