// Test helper: writes the user bank of a preset folder, either one of two known banks once, or both in turn
// for ever (until it is killed), or as one of several instances that share the bank: after a line "ready" and
// a byte on its input, ROUNDS saves into its own slots FIRST ... FIRST + COUNT - 1 in turn, each checked to
// keep every slot it saved before (exit 3 when a save fails, 4 when a slot was lost).
//   bank_writer FOLDER once A|B
//   bank_writer FOLDER loop
//   bank_writer FOLDER share FIRST COUNT ROUNDS
#include "ParamTable.h"
#include "PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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
/** The name a sharing writer gives its save of a round. */
juce::String roundName(int first, int round)
{
    return "W" + juce::String(first) + " " + juce::String(round);
}

int share(PresetManager& manager, int first, int count, int rounds)
{
    std::puts("ready");
    std::fflush(stdout);
    char go;
    if (read(STDIN_FILENO, &go, 1) != 1)
        return 2;
    for (int round = 0; round < rounds; ++round)
    {
        if (!manager.storeUser(first + round % count, roundName(first, round)))
        {
            std::fprintf(stderr, "round %d: the save failed\n", round);
            return 3;
        }
        // The slots in memory are those just written: each slot saved before holds its last save.
        for (int earlier = std::max(0, round - count + 1); earlier <= round; ++earlier)
        {
            const auto& slot = manager.userSlots[static_cast<size_t>(first + earlier % count)];
            if (juce::String(slot.name) != roundName(first, earlier))
            {
                std::fprintf(stderr, "round %d: slot %d holds \"%s\"\n", round, first + earlier % count, slot.name.c_str());
                return 4;
            }
        }
    }
    return 0;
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
    if (std::strcmp(argv[2], "share") == 0 && argc == 6)
        return share(manager, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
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
