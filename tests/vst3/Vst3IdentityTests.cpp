// What a VST3 host learns of the bundle before it plays: one stereo instrument with one event input, its
// programs, latency and tail.
#include "ExpectedValues.h"
#include "KickEngine.h"
#include "Vst3Host.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>

using namespace talmo::test;
namespace vst = Steinberg::Vst;

namespace
{
constexpr double kTailSeconds = 2.5; // the processor's
constexpr int kNumPrograms = 200;    // factory programs and user slots
} // namespace

TEST(Vst3Identity, TheBundleHoldsOneStereoInstrumentWithOneEventInput)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, talmoBundle());
    // Stops the test here, since types[0] is read next.
    ASSERT_EQ(types.size(), 1);
    const auto& type = *types[0];
    EXPECT_EQ(type.name, "TALMO");
    EXPECT_EQ(type.manufacturerName, "QuenvoAudio");
    EXPECT_TRUE(type.isInstrument);
    EXPECT_EQ(type.category, "Instrument|Synth");
    EXPECT_EQ(type.numInputChannels, 0);
    EXPECT_EQ(type.numOutputChannels, 2);

    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    // The framework hands out the raw VST3 component through a visitor. The pointer stays null if
    // the instance does not present itself as a VST3 client, and it is borrowed, so it is used
    // only while plugin lives.
    struct : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        vst::IComponent* component = nullptr;
    } visitor;
    plugin->getExtensions(visitor);
    auto* component = visitor.component;
    ASSERT_NE(component, nullptr);
    // One row for each pairing of media and direction, so an unexpected extra bus fails as surely
    // as a missing one. For the event input, the 16 counts event channels, not audio channels.
    const struct
    {
        vst::MediaTypes media;
        vst::BusDirections direction;
        int buses;
        int channels; // of the first bus
    } busRows[] = {
        { vst::kEvent, vst::kInput, 1, 16 },
        { vst::kEvent, vst::kOutput, 0, 0 },
        { vst::kAudio, vst::kInput, 0, 0 },
        { vst::kAudio, vst::kOutput, 1, 2 },
    };
    for (const auto& row : busRows)
    {
        // Names the row in a failure: the last one reads "audio outputs".
        const auto what = testing::Message() << (row.media == vst::kEvent ? "event " : "audio ")
                                             << (row.direction == vst::kInput ? "inputs" : "outputs");
        ASSERT_EQ(component->getBusCount(row.media, row.direction), row.buses) << what;
        // With no buses there is no bus 0 to ask about, so the row's channel count goes unread.
        if (row.buses == 0)
            continue;
        vst::BusInfo info {};
        ASSERT_EQ(component->getBusInfo(row.media, row.direction, 0, info), Steinberg::kResultOk) << what;
        EXPECT_EQ(info.channelCount, row.channels) << what;
        EXPECT_EQ(info.busType, vst::kMain) << what;
    }
}

TEST(Vst3Identity, TheHostSeesTheProcessorsProgramsLatencyAndTail)
{
    const auto plugin = loadTalmoVst3();
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->getNumPrograms(), kNumPrograms);
    // Checks programs 0 to 199 against the expected names, the program number being added to each
    // failure.
    for (int program = 0; program < kNumPrograms; ++program)
        EXPECT_EQ(plugin->getProgramName(program).toStdString(), programName(program)) << "program " << program;
    EXPECT_EQ(plugin->getCurrentProgram(), 0);

    // The expected latency comes from an engine prepared with the same rate and block size as the
    // hosted plug-in, so no number has to be kept here. The check for more than 0 keeps two zeros
    // from passing as agreement.
    talmo::KickEngine engine;
    engine.prepare(kRate, kBlock);
    EXPECT_GT(engine.latencySamples(), 0);
    EXPECT_EQ(plugin->getLatencySamples(), engine.latencySamples());
    EXPECT_DOUBLE_EQ(plugin->getTailLengthSeconds(), kTailSeconds);
}
