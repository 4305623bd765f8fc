#pragma once

#include "Params.h"

#include <string>
#include <vector>

namespace talmo::match::kicks
{

/** A sound the engine makes, with a name for the tables. */
struct TestKick
{
    std::string name;
    Params sound;
    size_t base = 0; // the factory preset it was made from
};

/** Seeded random sounds: a factory preset chosen at random with every searched coordinate moved by up to
    kSpread either way (within its range). The same seed gives the same sounds. */
constexpr double kSpread = 0.3;
std::vector<TestKick> randomKicks(int count, unsigned seed);

/** Every step-th factory preset, count of them. */
std::vector<TestKick> factoryKicks(int count);

/** One hit of the sound at 48 kHz, mono, until it stays 90 dB below its peak (at most seconds). */
std::vector<float> renderKick(const Params& sound, int sampleRate, double seconds);

/** Writes a 24-bit WAV file of interleaved samples; false when it cannot. */
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels = 1);

} // namespace talmo::match::kicks
