// The editor opened and closed again and again while the audio thread plays notes, as a host does when the
// user shows and hides the plug-in window.
#include "PanelTestSupport.h"
#include "realtime/Interpose.h"
#include "ui/MainDisplay.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <thread>

using namespace talmo::test;

namespace
{
constexpr int kCycles = 200;
constexpr int kWarmUpCycles = 20;

/** Plays blocks with a note every few blocks until stopped, counting what processBlock allocates and locks. */
class AudioThread
{
public:
    explicit AudioThread(TalmoAudioProcessor& p) : processor(p), worker([this] { run(); }) {}

    ~AudioThread() { finish(); }

    void finish()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
    }

    std::atomic<long> blocks { 0 }, allocations { 0 }, locks { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> audio(2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize(256);
        for (long block = 0; !stop; ++block)
        {
            midi.clear();
            if (block % 7 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
            const Watch w;
            processor.processBlock(audio, midi);
            allocations += w.counts().allocations;
            locks += w.counts().locks;
            ++blocks;
        }
    }

    TalmoAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread worker;
};

size_t heapInUse()
{
    return mallinfo2().uordblks;
}
} // namespace

TEST(EditorChurn, OpenAndClose200TimesWhileTheAudioThreadPlays)
{
    auto processor = std::make_unique<TalmoAudioProcessor>();
    processor->prepareToPlay(48000, 256);
    AudioThread audio(*processor);

    size_t heapAfterWarmUp = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        if (cycle == kWarmUpCycles)
            heapAfterWarmUp = heapInUse();
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        auto& panel = static_cast<TalmoAudioProcessorEditor&>(*editor).getPanel();
        if (cycle % 3 == 0)
        {
            auto& screen = panel.mainScreen();
            screen.mouseDown(mouseEvent(screen, centreOf(screen), centreOf(screen)));
        }
        auto* tune = processor->apvts.getParameter("l2_tune");
        tune->setValueNotifyingHost(static_cast<float>(cycle % 10) / 10.0f);
        panel.timerCallback();
        editor.reset();
    }
    const size_t heapAtEnd = heapInUse();
    audio.finish();

    EXPECT_GT(audio.blocks.load(), kCycles) << "the audio thread ran throughout";
    EXPECT_EQ(audio.allocations.load(), 0);
    EXPECT_EQ(audio.locks.load(), 0);
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
    // An editor left behind would keep its widgets and preview buffers, hundreds of kilobytes a cycle.
    EXPECT_LT(heapAtEnd, heapAfterWarmUp + 2 * 1024 * 1024)
        << "heap grew by " << (heapAtEnd - heapAfterWarmUp) / 1024 << " KiB over " << kCycles - kWarmUpCycles
        << " cycles";
}
