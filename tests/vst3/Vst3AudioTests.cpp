// The sound through the VST3: talmo-render's kick after the latency, the same sound from a restored state, and a
// process call that allocates and locks nothing of the plug-in's own.
#include "../realtime/Interpose.h"
#include "DirectProcess.h"
#include "ExpectedValues.h"
#include "Vst3Host.h"

#include "ParamTable.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace talmo::test;

namespace
{
constexpr double kSeconds = 1.0;
constexpr float kValueTolerance = 1.0e-6f;
constexpr int kSamples = static_cast<int>(kSeconds * kRate);

/** talmo-render's file of one hit at 0 of a program, the processor's latency cut from its front. */
Stereo renderReference(int program)
{
    const auto file = juce::File::createTempFile(".wav");
    // The file is written as 32-bit float so that no rounding to integers comes between the two
    // renders; the tests compare them with no tolerance.
    const auto command = juce::String("'") + TALMO_RENDER_BINARY + "' --preset " + juce::String(program) +
                         " --rate " + juce::String(kRate) + " --seconds " + juce::String(kSeconds) +
                         " --bits 32f -o '" + file.getFullPathName() + "' >/dev/null";
    Stereo out;
    // A failed command marks the test as failed but returns an empty sound, so callers must check
    // the size before they index into it.
    if (std::system(command.toRawUTF8()) != 0)
    {
        ADD_FAILURE() << command;
        return out;
    }
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and the true argument has the stream deleted if
    // no reader can be made.
    const std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr || reader->numChannels != 2)
    {
        ADD_FAILURE() << "talmo-render's file does not read as stereo";
        return out;
    }
    juce::AudioBuffer<float> samples(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&samples, 0, samples.getNumSamples(), 0, true, true);
    out.left.assign(samples.getReadPointer(0), samples.getReadPointer(0) + samples.getNumSamples());
    out.right.assign(samples.getReadPointer(1), samples.getReadPointer(1) + samples.getNumSamples());
    file.deleteFile();
    return out;
}

int blocksFor(int samples)
{
    // Rounds up to whole blocks: with blocks of 256, 256 samples need one block and 257 need two.
    return (samples + kBlock - 1) / kBlock;
}

// Compares count samples of a, beginning at from, with the front of b. Nothing checks the lengths,
// so a must hold from + count samples and b must hold count.
float largestDifference(const std::vector<float>& a, size_t from, const std::vector<float>& b, size_t count)
{
    float largest = 0.0f;
    for (size_t i = 0; i < count; ++i)
        largest = std::max(largest, std::fabs(a[from + i] - b[i]));
    return largest;
}

juce::AudioProcessorParameter* parameterOf(juce::AudioPluginInstance& plugin, const char* id)
{
    // The plug-in's own parameters are expected in table order, so the row's index finds the
    // hosted parameter; an index out of range throws.
    return ownParameters(plugin).at(static_cast<size_t>(talmo::paramIndex(id)));
}
} // namespace

TEST(Vst3Audio, ANoteThroughTheVst3IsTalmoRendersKickAfterTheLatency)
{
    // Each program gets a new instance, so no tail or smoothed value of the previous one can reach
    // its sound.
    for (const int program : { 0, 37, 88 })
    {
        SCOPED_TRACE(testing::Message() << "program " << program);
        const auto plugin = loadTalmoVst3();
        ASSERT_NE(plugin, nullptr);
        plugin->setCurrentProgram(program);
        const int latency = plugin->getLatencySamples();
        // The block count covers the latency as well, since the comparison below reads kSamples
        // samples from that point on.
        const auto heard = play(*plugin, blocksFor(latency + kSamples));
        const auto reference = renderReference(program);
        // The reference must have exactly the expected length; this also stops the test when the
        // render failed and came back empty.
        ASSERT_EQ(reference.left.size(), static_cast<size_t>(kSamples));

        // The search is by magnitude, so a negative sample counts as sound too, and the iterator
        // gives its position for the message.
        const auto before = std::max_element(heard.left.begin(), heard.left.begin() + latency,
                                             [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(*before, 0.0f) << "sound before the latency, at " << before - heard.left.begin();
        // Two silent renders would also match, so the reference has to be audible.
        const float peak = *std::max_element(reference.left.begin(), reference.left.end());
        EXPECT_GT(peak, 0.1f);
        const auto count = static_cast<size_t>(kSamples);
        // The largest difference must be exactly zero: the VST3 and the command-line render have
        // to agree in every sample.
        EXPECT_EQ(largestDifference(heard.left, static_cast<size_t>(latency), reference.left, count), 0.0f);
        EXPECT_EQ(largestDifference(heard.right, static_cast<size_t>(latency), reference.right, count), 0.0f);
    }
}

TEST(Vst3Audio, AStateSavedByTheVst3GivesANewInstanceTheSameValuesProgramAndSamples)
{
    constexpr int kProgram = 52;
    const auto first = loadTalmoVst3();
    ASSERT_NE(first, nullptr);
    first->setCurrentProgram(kProgram);
    play(*first, 1, -1); // a host's audio runs on between the program change and the user's next move
    // A sound that is no program: the host moves two values after the program change.
    parameterOf(*first, "l1_tune")->setValueNotifyingHost(0.3f);
    parameterOf(*first, "od_drive")->setValueNotifyingHost(0.8f);
    // This second silent block runs with the moved values in place before the state is taken. It
    // also makes the count of silent blocks two, which the second instance must match.
    play(*first, 1, -1);
    juce::MemoryBlock state;
    // The state is saved before the note is played, so both instances start their sounds from the
    // same point.
    first->getStateInformation(state);
    const auto firstSound = play(*first, blocksFor(kSamples));

    // Restored before its first process call, as a host restores a saved session.
    const auto second = loadTalmoVst3();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // As many silent blocks as the first played before its note: the widener's modulation runs freely.
    play(*second, 2, -1);
    EXPECT_EQ(second->getCurrentProgram(), kProgram);
    const auto a = ownParameters(*first), b = ownParameters(*second);
    ASSERT_EQ(a.size(), b.size());
    const auto program = factoryProgramValues(kProgram);
    // Both lists and the table are walked by the same index, so row i has to describe parameter i.
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto& row = talmo::allParams()[i];
        const char* id = row.id;
        const bool moved = std::strcmp(id, "l1_tune") == 0 || std::strcmp(id, "od_drive") == 0;
        // The two moved values no longer belong to the program, so only the others are held
        // against its table. All of them are still compared between the instances.
        if (!moved)
        {
            EXPECT_NEAR(a[i]->getValue(), normalised(row, program[i]), kValueTolerance) << id;
        }
        EXPECT_NEAR(b[i]->getValue(), a[i]->getValue(), kValueTolerance) << id;
        EXPECT_EQ(b[i]->getText(b[i]->getValue(), 128), a[i]->getText(a[i]->getValue(), 128)) << id;
    }
    // Comparing the instances alone would pass if both had lost the moves, so the moved values are
    // also checked against what was set.
    EXPECT_NEAR(parameterOf(*second, "l1_tune")->getValue(), 0.3f, kValueTolerance);
    EXPECT_NEAR(parameterOf(*second, "od_drive")->getValue(), 0.8f, kValueTolerance);

    const auto secondSound = play(*second, blocksFor(kSamples));
    ASSERT_EQ(secondSound.left.size(), firstSound.left.size());
    EXPECT_EQ(largestDifference(secondSound.left, 0, firstSound.left, firstSound.left.size()), 0.0f);
    EXPECT_EQ(largestDifference(secondSound.right, 0, firstSound.right, firstSound.right.size()), 0.0f);
}

TEST(Vst3Audio, ThePlugInsProcessCallAllocatesNothingAndTakesOnlyTheFrameworksLocks)
{
    // Without counting, the zero below would prove nothing, so the test is skipped.
    if (!Watch::counting())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    auto* master = parameterOf(*plugin, "master");
    DirectProcess direct(*plugin);
    ASSERT_TRUE(direct.ok());
    // Four calls run before the counting starts, so work done only in the first calls is not held
    // against the steady state.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(direct.process(), Steinberg::kResultOk);

    constexpr int kRuns = 200;
    long allocations = 0;
    float loudest = 0.0f;
    for (int i = 0; i < kRuns; ++i)
    {
        // Every third call carries a note, at an offset that moves through the block: call 3 at
        // sample 3, call 198 at sample 198.
        if (i % 3 == 0)
            direct.noteOn(i % kBlock, 36);
        const bool hostSets = i % 4 == 0;
        // Every fourth call sets a value from 0.5 up to 0.692 (i = 96) and starts again at 0.5 for
        // i = 100. Each value differs from the one set before it, so there is a real change to
        // pass on.
        if (hostSets)
            direct.setParameter(*master, 0.5 + 0.002 * (i % 100));
        // The watch starts after the events are queued, and its counts are read before any
        // assertion, so the test's own work stays out of them.
        const Watch watch;
        const auto result = direct.process();
        const auto counts = watch.counts();
        ASSERT_EQ(result, Steinberg::kResultOk);
        loudest = std::max(loudest, direct.peak());
        allocations += counts.allocations;
        // The wrapper's callback lock once per call, and the parameter's and the processor's listener locks when
        // it passes a host's value on. Notes add none.
        EXPECT_EQ(counts.locks, hostSets ? 3 : 1) << "call " << i;
    }
    EXPECT_EQ(allocations, 0);
    // Silent calls could pass the allocation check without exercising the voices, so some call
    // must have been loud.
    EXPECT_GT(loudest, 0.1f) << "the calls played no kick";
}
