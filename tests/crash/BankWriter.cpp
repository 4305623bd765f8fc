// Test helper: writes the user bank of a preset folder, either one of two known banks once, or both in turn
// for ever (until it is killed).
//   bank_writer FOLDER once A|B
//   bank_writer FOLDER loop
#include "ParamTable.h"
#include "PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstring>

namespace
{
/** Bank A fills the even slots, bank B every slot with other names and values. */
std::vector<talmo::PresetData> bank(char which)
{
    std::vector<talmo::PresetData> slots;
    for (int s = 0; s < PresetManager::kNumUserSlots; ++s)
    {
        auto slot = PresetManager::emptyUser(s);
        if (which == 'B' || s % 2 == 0)
        {
            slot.name = std::string(1, which) + " " + std::to_string(s);
            for (const auto& row : talmo::allParams())
                slot.values[row.id] = row.minValue + (row.maxValue - row.minValue) * ((s + (which == 'B')) % 7) / 7.0f;
        }
        slots.push_back(std::move(slot));
    }
    return slots;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const juce::ScopedJuceInitialiser_GUI juce;
    TalmoAudioProcessor processor;
    PresetManager manager(processor.apvts, juce::File(argv[1]));
    if (std::strcmp(argv[2], "once") == 0 && argc == 4)
    {
        manager.userSlots = bank(argv[3][0]);
        manager.saveUserBank();
        return 0;
    }
    const auto a = bank('A'), b = bank('B');
    std::puts("writing");
    std::fflush(stdout);
    for (;;)
    {
        manager.userSlots = a;
        manager.saveUserBank();
        manager.userSlots = b;
        manager.saveUserBank();
    }
}
