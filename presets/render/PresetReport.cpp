// Prints the render figures of every factory preset, and how far each is from its nearest neighbour.
// Usage: talmo_preset_report [sample-rate]

#include "FactoryPresets.h"
#include "PresetRender.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Renders the whole list before printing anything, because each row needs the renders of all other
// presets to find its nearest one.
int main(int argc, char** argv)
{
    using namespace talmo::render;
    const double sr = argc > 1 ? std::atof(argv[1]) : 48000.0;
    const auto presets = talmo::buildFactoryPresets();

    std::vector<KickRender> renders;
    for (const auto& p : presets)
        renders.push_back(renderPreset(p, sr));

    std::printf("%-3s %-12s %-20s %7s %7s %6s %8s %6s %7s %7s %7s  %s\n", "#", "category", "name", "peak dB",
                "len ms", "body", "centr Hz", "low", "rms dB", "tail dB", "limit", "nearest (relative difference)");
    std::string category;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& p = presets[i];
        if (p.category != category)
        {
            category = p.category;
            std::printf("\n");
        }
        size_t nearest = i;
        // Larger than the difference expected between two kicks, so the first comparison normally
        // replaces it. With a single preset the inner loop compares nothing, and the row shows the
        // preset itself with this value.
        double distance = 1e9;
        for (size_t j = 0; j < presets.size(); ++j)
            if (j != i)
            {
                const double d = relativeDifference(renders[i], renders[j]);
                // The strict comparison keeps the lower index when two presets are equally near.
                if (d < distance)
                {
                    distance = d;
                    nearest = j;
                }
            }
        const auto f = measure(renders[i]);
        // The widths here must match those of the header line above. outputLimit() is a linear
        // magnitude, so it is converted to dB to stand beside the peak: 0.5 prints as -6.02.
        std::printf("%-3zu %-12s %-20s %7.2f %7.0f %6.0f %8.0f %6.3f %7.2f %7.1f %7.2f  %s (%.3f)%s\n", i,
                    p.category.c_str(), p.name.c_str(), f.peakDb, f.lengthMs, f.bodyMs, f.centroidHz, f.lowShare,
                    f.rmsDb, f.tailDb, 20.0f * std::log10(outputLimit(p)), presets[nearest].name.c_str(), distance,
                    f.finite ? "" : "  NOT FINITE");
    }
    return 0;
}
