#pragma once

#include "AudioFile.h"

#include <string>

namespace talmo::match
{

constexpr double kMaxReferenceSeconds = 10.0;
constexpr double kSilenceDbfs = -70.0;
constexpr double kHitDropDb = -20.0; // a hit's 10 ms level falls at least this far below its loudest

/** Throws InputProblem (Unusable), naming the file as given, when the audio is longer than
    kMaxReferenceSeconds, silent (its peak below kSilenceDbfs), or holds no hit: no onset after which the
    level falls kHitDropDb below its loudest (a drone, a held tone, steady noise). */
void checkReference(const MonoAudio& audio, const std::string& name);

} // namespace talmo::match
