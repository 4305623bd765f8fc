// Prints the render figures of every factory preset next to its category base.
// Usage: talmo_preset_report [sample-rate]

#include "FactoryPresets.h"
#include "PresetRender.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>

int main(int argc, char** argv)
{
    const double sr = argc > 1 ? std::atof(argv[1]) : 48000.0;
    const auto presets = talmo::buildFactoryPresets();

    std::printf("%-3s %-12s %-20s %8s %8s %9s %6s %8s %8s\n", "#", "category", "name", "peak dB", "len ms",
                "centr Hz", "low", "rms dB", "limit dB");
    std::string category;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& p = presets[i];
        if (p.category != category)
        {
            category = p.category;
            std::printf("\n");
        }
        const auto f = talmo::render::measure(talmo::render::renderPreset(p, sr));
        const float limit = talmo::render::outputLimit(p);
        std::printf("%-3zu %-12s %-20s %8.2f %8.0f %9.0f %6.3f %8.2f %8.2f%s\n", i, p.category.c_str(),
                    p.name.c_str(), f.peakDb, f.lengthMs, f.centroidHz, f.lowShare, f.rmsDb,
                    20.0f * std::log10(limit), f.finite ? "" : "  NOT FINITE");
    }
    return 0;
}
