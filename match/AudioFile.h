#pragma once

#include <string>
#include <vector>

namespace talmo::match
{

/** A sound file read whole into one channel (the average of its channels). */
struct MonoAudio
{
    int sampleRate = 0;
    std::vector<float> samples;
};

/** Reads any file libsndfile reads (WAV, AIFF, FLAC, ...). Throws InputProblem (Unreadable) when the file
    is missing or not audio, and when its size, time or identity changed between opening and the last read,
    as a file still being written or replaced would. */
MonoAudio readAudioFile(const std::string& path);

/** The signal at another rate, through libsoxr at high quality; the same samples when the rates agree. */
std::vector<float> resampled(const std::vector<float>& samples, int fromRate, int toRate);

} // namespace talmo::match
