/*
 * Reads the body's shape and audibility from the processor's current parameters, so any preset or
 * setting has to be applied before these calls.
 */
#include "BodySound.h"

#include "PluginProcessor.h"

#include <cmath>

namespace talmo::cli
{

namespace
{
constexpr int kRootNote = 36; // the note that plays l1_tune as it is

float valueOf(TalmoAudioProcessor& sound, const char* id)
{
    const auto* raw = sound.apvts.getRawParameterValue(id);
    return raw != nullptr ? raw->load() : 0.0f;
}

bool on(TalmoAudioProcessor& sound, const char* id)
{
    return valueOf(sound, id) > 0.5f;
}
} // namespace

BodyShape bodyShape(TalmoAudioProcessor& sound, int note)
{
    const auto& range = sound.apvts.getParameter("l1_tune")->getNormalisableRange();
    BodyShape body;
    body.tuneMin = range.start;
    body.tuneMax = range.end;
    // Each octave above the root doubles the ratio: note 48 gives 2.0.
    body.pitchRatio = on(sound, "fixed_note") ? 1.0 : std::exp2((note - kRootNote) / 12.0);
    body.penvSemitones = valueOf(sound, "l1_penv");
    body.ptimeMs = valueOf(sound, "l1_ptime");
    body.decaySeconds = valueOf(sound, "l1_decay");
    return body;
}

bool bodyAudible(TalmoAudioProcessor& sound)
{
    // Once any layer is soloed, mutes no longer count: a body both soloed and muted is audible,
    // and an unmuted one is not while only another layer is soloed.
    const bool anySolo = on(sound, "l1_solo") || on(sound, "l2_solo") || on(sound, "l3_solo");
    return anySolo ? on(sound, "l1_solo") : !on(sound, "l1_mute");
}

} // namespace talmo::cli
