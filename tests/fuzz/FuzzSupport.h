#pragma once

#include "PluginProcessor.h"

#include <juce_events/juce_events.h>
#include <sanitizer/lsan_interface.h>

#include <cmath>
#include <cstdlib>

namespace talmo::fuzz
{

/** JUCE up and a private HOME, so nothing reads or writes the real preset folder. */
inline void initialise()
{
    static const bool once = [] {
        char dir[] = "/tmp/talmo-fuzz-XXXXXX";
        if (const char* made = mkdtemp(dir))
            setenv("HOME", made, 1);
        // Never torn down: libFuzzer leaves through exit(), and tearing the framework down from the exit
        // handlers frees its shutdown list twice. Made with leak checking off, so only leaks per input count.
        __lsan_disable();
        new juce::ScopedJuceInitialiser_GUI();
        __lsan_enable();
        return true;
    }();
    (void) once;
}

/** One processor for the whole run, kept like the framework; its preset folder is inside the private HOME. */
inline TalmoAudioProcessor& processor()
{
    initialise();
    static TalmoAudioProcessor* p = [] {
        __lsan_disable();
        auto* made = new TalmoAudioProcessor();
        __lsan_enable();
        return made;
    }();
    return *p;
}

/** Traps unless the bank and the live parameters are in a state the rest of the system can rely on. */
inline void checkInvariants(const TalmoAudioProcessor& p)
{
    const auto& pm = p.presetManager;
    if (pm.userSlots.size() != PresetManager::kNumUserSlots || pm.currentIndex < 0 ||
        pm.currentIndex >= PresetManager::kNumPrograms)
        __builtin_trap();
    for (const auto& slot : pm.userSlots)
    {
        if (slot.category != "USER" || slot.name.empty() || slot.name.size() > 24)
            __builtin_trap();
        for (const auto& [id, value] : slot.values)
            if (!std::isfinite(value))
                __builtin_trap();
    }
    for (auto* param : p.getParameters())
    {
        const float v = param->getValue();
        if (!(v >= 0.0f && v <= 1.0f))
            __builtin_trap();
    }
}

} // namespace talmo::fuzz
