/*
 * Checks what is accepted as a reference kick, and that a refused file is named with its reason.
 * Test signals are built in memory, written as WAV files into a scratch folder, then read back
 * through readAudioFile; problemOf passes the result on to checkReference and turns an
 * InputProblem into a value that a table can hold. The last test checks how a file with two
 * channels becomes a single row of samples.
 */
#include "AudioFile.h"
#include "InputProblem.h"
#include "ReferenceCheck.h"
#include "RenderTestSupport.h"
#include "TestKicks.h"
#include "FactoryPresets.h"
#include "SearchSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

using namespace talmo::match;
using Kind = InputProblem::Kind;

namespace
{
constexpr int kRate = 44100;

// A steady 55 Hz tone with neither attack nor decay: loud or soft by `amplitude`, but without a
// hit in it.
std::vector<float> sine(double seconds, double amplitude)
{
    std::vector<float> x(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 55.0 * static_cast<double>(i) / kRate));
    return x;
}

// Zeros after the hit lengthen the file without altering the sound, so a case can approach the 10
// s limit from either side.
std::vector<float> kick(double tailSeconds)
{
    auto x = kicks::renderKick(paramsOf(talmo::buildFactoryPresets()[5].values), kRate, 1.0);
    x.resize(x.size() + static_cast<size_t>(tailSeconds * kRate), 0.0f);
    return x;
}

/** The problem reading and checking the file gives, or none. */
std::optional<Kind> problemOf(const std::string& path, std::string* message)
{
    // Reading and checking share one try block, since either may refuse the file. Other exceptions
    // pass through and fail the test. `message` is written only when there is a problem.
    try
    {
        checkReference(readAudioFile(path), path);
        return std::nullopt;
    }
    catch (const InputProblem& e)
    {
        *message = e.what();
        return e.kind();
    }
}
} // namespace

TEST(Reference, BadFilesAreNamedWithWhatIsWrong)
{
    const talmo::cli::test::ScratchFolder scratch;
    std::ofstream(scratch.path("text.wav")) << "not a sound\n";
    struct Case
    {
        const char* what;
        std::optional<std::vector<float>> samples; // written as a WAV; none: the path as it is
        std::string file;
        std::optional<Kind> kind;
        std::string says;
    };
    // Unreadable stands for files from which no samples can be had, Unusable for samples that make
    // no reference. An amplitude of 1e-4 is 20 * log10(1e-4) = -80 dBFS: its samples are not zero,
    // yet it has to count as silent. The held tone is loud enough and fails for want of a hit.
    const Case cases[] = {
        { "a kick", kick(0.0), "kick.wav", std::nullopt, "" },
        { "a kick in a 9.9 s file", kick(8.8), "long-kick.wav", std::nullopt, "" },
        { "a missing file", std::nullopt, "missing.wav", Kind::Unreadable, "cannot be read (No such file" },
        { "text", std::nullopt, "text.wav", Kind::Unreadable, "is not audio that can be read" },
        { "a folder", std::nullopt, "", Kind::Unreadable, "is not a file" },
        { "digital silence", std::vector<float>(kRate, 0.0f), "zero.wav", Kind::Unusable, "is silent" },
        { "-80 dBFS", sine(0.5, 1e-4), "quiet.wav", Kind::Unusable, "is silent" },
        { "a held tone", sine(2.0, 0.5), "tone.wav", Kind::Unusable, "holds no hit" },
        { "a kick in a 10.5 s file", kick(9.5), "too-long.wav", Kind::Unusable, "is 10.5 s long; a reference kick is at most 10 s" },
    };
    for (const auto& c : cases)
    {
        const auto path = scratch.path(c.file);
        if (c.samples)
        {
            // Asserted, because a WAV that was not written would look like a missing file and
            // blame the reader.
            ASSERT_TRUE(kicks::writeWav(path, *c.samples, kRate)) << c.what;
        }
        std::string message;
        const auto kind = problemOf(path, &message);
        EXPECT_EQ(kind, c.kind) << c.what << ": " << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
    }
}

TEST(Reference, ReadsEveryChannelAndRate)
{
    const talmo::cli::test::ScratchFolder scratch;
    const auto path = scratch.path("stereo.wav");
    const auto x = sine(0.1, 0.5);
    std::vector<float> stereo;
    for (const float v : x)
    {
        // Samples are interleaved, left then right: 4410 frames make 8820 floats.
        stereo.push_back(v);
        stereo.push_back(-0.5f * v);
    }
    // Two channels of a sine and its negative half: the average is a quarter of the sine.
    ASSERT_TRUE(kicks::writeWav(path, stereo, kRate, 2));
    const auto audio = readAudioFile(path);
    EXPECT_EQ(audio.sampleRate, kRate);
    // The length counts frames, not floats, so it equals that of the one-channel sine. A reader
    // that took just the left channel would pass this and fail the values below.
    ASSERT_EQ(audio.samples.size(), x.size());
    for (size_t i = 0; i < x.size(); i += 97)
        EXPECT_NEAR(audio.samples[i], 0.25f * x[i], 1e-5f);
}
