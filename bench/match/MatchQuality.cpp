// The match's quality tables: renders of seeded random sounds and of factory presets given as WAV files,
// and recorded kicks from files; one row per file and the summary figures.
#include "AudioFile.h"
#include "KickMatch.h"
#include "FactoryPresets.h"
#include "TestKicks.h"
#include "SearchSpace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace talmo::match;

namespace
{
constexpr int kRate = 48000;
constexpr double kMaxRenderSeconds = 4.0;
// Fixed, so that repeated runs ask for the same random sounds and their tables can be compared.
constexpr unsigned kSeed = 20261230;
constexpr double kFarCoordinate = 0.1;

// One table line. The four distances are in dB; cents stays NAN unless a pitch was found in both
// the reference and the match.
struct Row
{
    double factory = 0, start = 0, search = 0, match = 0, cents = NAN, seconds = 0;
};

// Interpolates linearly between the two nearest ranks. For four values and q = 0.9, at is 2.7, so
// the result lies 0.7 of the way from v[2] to v[3]. The vector is taken by value, so sorting
// leaves the caller's order alone. An empty one gives NAN.
double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<size_t>(std::floor(at));
    // At q = 1, lo is already the last index; the clamp keeps hi inside the vector.
    const auto hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (at - static_cast<double>(lo)) * (v[hi] - v[lo]);
}

// Reads the file back, matches it and prints its row. A non-null made is the sound the file was
// rendered from, and adds the settings comparison above the row; recorded files have no such sound
// and leave it null.
Row matchFile(const std::string& name, const std::string& path, int threads, double effort,
              const std::vector<talmo::PresetData>& factory = {}, const talmo::Params* made = nullptr)
{
    const auto audio = readAudioFile(path);
    MatchRequest request;
    request.reference = audio.samples;
    request.sampleRate = audio.sampleRate;
    request.threads = threads;
    request.effort = effort;
    request.factory = factory;
    const auto started = std::chrono::steady_clock::now();
    const auto result = matchKick(request);
    if (made != nullptr)
    {
        // The searched settings that ended far from the made sound's, and its switches against the match's.
        const SearchSpace space;
        // Both sounds are mapped into the same search space, so index k means the same parameter
        // in truth, found and parameters(). Differences are in coordinates, not in the parameters'
        // own units.
        const auto truth = space.coordinates(*made), found = space.coordinates(result.sound);
        for (size_t k = 0; k < truth.size(); ++k)
            if (std::fabs(truth[k] - found[k]) > kFarCoordinate)
                std::printf("    %-12s made %.3f  matched %.3f\n", space.parameters()[k]->id, truth[k], found[k]);
        std::printf("    switches made / matched: od_mode %d / %d, od_clip %d / %d, bc_softclip %d / %d, lm_softclip %d / %d\n",
                    made->odMode, result.sound.odMode, made->odClip, result.sound.odClip, made->bcSoftclip,
                    result.sound.bcSoftclip, made->lmSoftclip, result.sound.lmSoftclip);
    }
    Row row;
    row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    row.factory = result.factoryDistance;
    row.start = result.startDistance;
    row.search = result.searchDistance;
    row.match = result.distance;
    // Signed, positive when the match is higher: 51 Hz against a reference of 50 Hz gives about
    // +34 cents.
    if (result.referenceHz && result.matchHz)
        row.cents = 1200.0 * std::log2(*result.matchHz / *result.referenceHz);
    std::printf("%-44s %8.2f %8.2f %8.2f %8.2f %8.1f %8.1f %+9.1f %7.1f\n", name.substr(0, 44).c_str(), row.factory,
                row.start, row.search, row.match, result.referenceHz.value_or(NAN), result.matchHz.value_or(NAN),
                row.cents, row.seconds);
    // Shows each row as soon as its match ends, even when the output goes to a file or a pipe.
    std::fflush(stdout);
    return row;
}

void header(const char* title)
{
    std::printf("\n%s\n%-44s %8s %8s %8s %8s %8s %8s %9s %7s\n", title, "file", "factory", "start", "search", "match",
                "ref Hz", "match Hz", "cents", "s");
}
} // namespace

int main(int argc, char** argv)
{
    int threads = 3;
    double effort = 1.0;
    int randomCount = 50, factoryCount = 20;
    std::string folder = "/tmp";
    bool fromOwnPreset = false; // start from the preset each made sound was made from (a test of the search alone)
    bool showSettings = false;  // list where each match's settings ended far from the made sound's
    std::vector<std::string> recorded;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // Consumes the following argument by advancing i, so the loop doesn't see it again as an
        // option or a file. After the last argument it returns an empty string, which atoi and
        // atof read as 0.
        const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--threads")
            threads = std::atoi(next().c_str());
        else if (a == "--effort")
            effort = std::atof(next().c_str());
        else if (a == "--random")
            randomCount = std::atoi(next().c_str());
        else if (a == "--factory")
            factoryCount = std::atoi(next().c_str());
        else if (a == "--from-own-preset")
            fromOwnPreset = true;
        else if (a == "--settings")
            showSettings = true;
        else if (a == "--folder")
            folder = next();
        else
            recorded.push_back(a);
    }
    std::printf("threads %d, effort %.2f; distances in dB (factory: the closest factory preset; start: the closest "
                "start before the search, at the search rate; search: after it; match: at the file's rate)\n",
                threads, effort);

    // Random sounds first, then factory ones; the position in this list also numbers the temporary
    // WAV files.
    std::vector<talmo::match::kicks::TestKick> made;
    for (const auto& k : talmo::match::kicks::randomKicks(randomCount, kSeed))
        made.push_back(k);
    for (const auto& k : talmo::match::kicks::factoryKicks(factoryCount))
        made.push_back(k);
    if (!made.empty())
        header("Sounds TALMO makes, given as 24-bit WAV at 48 kHz");
    std::vector<double> distances, cents;
    for (size_t i = 0; i < made.size(); ++i)
    {
        // Each sound goes through a real file, so the matcher gets what a user's WAV would hold.
        // The file is removed once its match is done.
        const auto path = folder + "/talmo-match-quality-" + std::to_string(i) + ".wav";
        if (!talmo::match::kicks::writeWav(path, talmo::match::kicks::renderKick(made[i].sound, kRate, kMaxRenderSeconds),
                                             kRate))
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::vector<talmo::PresetData> own;
        // base is the index of the factory preset the sound was made from. Without the option the
        // list stays empty.
        if (fromOwnPreset)
            own.push_back(talmo::buildFactoryPresets()[made[i].base]);
        const auto row = matchFile(made[i].name, path, threads, effort, own, showSettings ? &made[i].sound : nullptr);
        std::remove(path.c_str());
        distances.push_back(row.match);
        // A missing pitch counts as a huge error instead of being dropped, so it fails the 10 cent
        // test and still counts in the total.
        cents.push_back(std::isfinite(row.cents) ? std::fabs(row.cents) : 1e9);
    }
    if (!made.empty())
    {
        // Printed as a count, not a percentage: with 70 sounds the 90 % goal means at least 63.
        const auto within = std::count_if(cents.begin(), cents.end(), [](double c) { return c <= 10.0; });
        std::printf("median %.2f dB (goal <= 1.0), 90 %% %.2f dB (goal <= 2.0), settled pitch within 10 cents: %ld of "
                    "%zu (goal 90 %%)\n",
                    quantile(distances, 0.5), quantile(distances, 0.9), static_cast<long>(within), cents.size());
    }

    if (!recorded.empty())
        header("Recorded kicks");
    std::vector<double> ratios;
    for (const auto& path : recorded)
    {
        const auto slash = path.find_last_of('/');
        const auto row = matchFile(slash == std::string::npos ? path : path.substr(slash + 1), path, threads, effort);
        // Below 1 the match is closer to the recording than the closest factory preset: 3 dB
        // against 6 dB gives 0.5.
        ratios.push_back(row.match / row.factory);
    }
    if (!recorded.empty())
        std::printf("median match / closest factory preset: %.2f (goal <= 0.6)\n", quantile(ratios, 0.5));
    return 0;
}
