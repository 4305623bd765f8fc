// Loudness-matched audition on the real panel: each preset auditioned from the browser or the arrows is
// brought to the target as `talmo-render --analyze` measures it, until a control is touched.
#include "BrowserTestSupport.h"

#include "tools/render/MomentaryLoudness.h"
#include "ui/PresetMatrix.h"
#include "ui/panel/LoudnessMatch.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::test;

using talmo::panel::TalmoPanel;

namespace
{
/** What `talmo-render --analyze` reports as the loudest momentary loudness for a program: one hit at 48 kHz
    through a fresh processor, its latency cut. */
double renderedLoudness(int program)
{
    TalmoAudioProcessor p;
    p.prepareToPlay(48000, 512);
    p.setCurrentProgram(program);
    const int latency = p.getLatencySamples();
    std::vector<std::vector<float>> channels(2);
    for (int block = 0; block < 48000 * 2 / 512; ++block)
    {
        juce::AudioBuffer<float> audio(2, 512);
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
        p.processBlock(audio, midi);
        for (int c = 0; c < 2; ++c)
            channels[static_cast<size_t>(c)].insert(channels[static_cast<size_t>(c)].end(), audio.getReadPointer(c),
                                                    audio.getReadPointer(c) + 512);
    }
    for (auto& c : channels)
        c.erase(c.begin(), c.begin() + latency);
    return talmo::cli::maxMomentaryLoudness(channels, 48000);
}
} // namespace

TEST_F(Browser, MatchedAuditionBringsEachPresetToTheTargetUntilAControlMoves)
{
    fillSlots({});
    auto& browser = openBrowser();
    clickAt(browser, browser.matchToggle().getCentre());
    ASSERT_TRUE(juce::parseXML(favouritesFile()) != nullptr);
    EXPECT_TRUE(juce::parseXML(favouritesFile())->getBoolAttribute("matchLoudness"));

    for (const int program : { 0, 13, 26, 62, 95 }) // 62, the quietest, is raised
    {
        SCOPED_TRACE(program);
        panel().auditionProgram(program);
        const auto gain = panel().matchedGainDb();
        ASSERT_TRUE(gain.has_value());
        EXPECT_NEAR(*gain, talmo::panel::kMatchTargetLufs - renderedLoudness(program), 0.1);
        EXPECT_NEAR(processor->auditionGain.targetGain(), std::pow(10.0f, *gain / 20.0f), 1e-4f);
        EXPECT_TRUE(panel().presetDisplay().line1.startsWith(talmo::panel::matchText(*gain)))
            << panel().presetDisplay().line1;
    }

    // The arrows audition at matched loudness too.
    click(panel().hotSpot(kNextSpot));
    ASSERT_TRUE(panel().matchedGainDb().has_value());
    EXPECT_NEAR(*panel().matchedGainDb(), talmo::panel::kMatchTargetLufs - renderedLoudness(96), 0.1);

    // The gain is no part of what the host saves.
    juce::MemoryBlock matchedState, plainState;
    processor->getStateInformation(matchedState);
    {
        TalmoAudioProcessor unmatched;
        unmatched.setCurrentProgram(96);
        unmatched.editorScale = processor->editorScale; // the open editor's size is saved too
        unmatched.getStateInformation(plainState);
    }
    EXPECT_EQ(matchedState, plainState);

    // A knob turned: off at once, the display back to its caption.
    setPlain("l1_decay", plainValue("l1_decay") * 0.5f);
    juce::Thread::sleep(static_cast<int>(TalmoPanel::kPreviewIntervalMs) + 5);
    panel().timerCallback();
    EXPECT_FALSE(panel().matchedGainDb().has_value());
    EXPECT_EQ(processor->auditionGain.targetGain(), 1.0f);
    EXPECT_TRUE(panel().presetDisplay().line1.startsWith("PRESET")) << panel().presetDisplay().line1;

    // No matched gain outlives the panel that shows it.
    panel().auditionProgram(13);
    ASSERT_TRUE(panel().matchedGainDb().has_value());
    editor.reset();
    EXPECT_EQ(processor->auditionGain.targetGain(), 1.0f);
    editor.reset(static_cast<TalmoAudioProcessorEditor*>(processor->createEditorIfNeeded()));
    auto& reopened = openBrowser();
    EXPECT_FALSE(panel().matchedGainDb().has_value());

    // Switched off: a load plays at its own level.
    clickAt(reopened, reopened.matchToggle().getCentre());
    EXPECT_FALSE(juce::parseXML(favouritesFile())->getBoolAttribute("matchLoudness"));
    panel().auditionProgram(13);
    EXPECT_FALSE(panel().matchedGainDb().has_value());
    EXPECT_EQ(processor->auditionGain.targetGain(), 1.0f);
}

TEST_F(Browser, APressOnAKnobEndsTheMatchBeforeItsValueMoves)
{
    fillSlots({});
    auto& browser = openBrowser();
    clickAt(browser, browser.matchToggle().getCentre());
    panel().auditionProgram(20);
    ASSERT_TRUE(panel().matchedGainDb().has_value());
    auto* knob = panel().controlFor("l2_decay");
    ASSERT_NE(knob, nullptr);
    const auto at = centreOf(*knob);
    panel().mouseDown(mouseEvent(*knob, at, at));
    EXPECT_FALSE(panel().matchedGainDb().has_value());
    EXPECT_EQ(processor->auditionGain.targetGain(), 1.0f);
}
