// Editor benchmarks: the preview render, opening the editor, one timer tick with audio running and a full
// repaint of the panel at 1x and 2x. Run them under xvfb-run (or on a desktop).

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ui/EqDisplay.h"
#include "ui/LayerScope.h"
#include "ui/MainDisplay.h"
#include "ui/panel/PreviewRender.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using talmo::panel::TalmoPanel;

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages); // the framework's message-loop step
}

namespace
{
/** The longest kick the preview renders (1.2 s), with every stage of the chain working. */
talmo::Params longestBusyKick()
{
    auto p = talmo::Params::defaults();
    p.layers[0].decay = 1.5f;
    p.layers[1].decay = 0.8f;
    p.layers[0].drive = p.layers[1].drive = p.layers[2].drive = 0.4f;
    p.odDrive = 0.6f;
    p.odMix = 0.7f;
    p.odClip = true;
    p.rbAmount = 0.5f;
    p.bcCrush = 0.3f;
    p.bcRate = 22050;
    p.bcCutoff = 8000;
    p.bcSoftclip = true;
    p.stWidth = 0.6f;
    p.stWet = 0.3f;
    p.eqLow = 3;
    p.eqHigh = -2;
    p.cpRatio = 4;
    p.lmDrive = 3;
    return p;
}

/** The factory preset with the longest preview (the first of them on a tie). */
talmo::Params longestFactoryKick(juce::String& name)
{
    TalmoAudioProcessor processor;
    auto& presets = processor.presetManager;
    talmo::Params longest;
    float seconds = 0;
    for (const auto& preset : presets.factoryPresets)
    {
        presets.apply(preset.values);
        const auto p = talmo::Params::from(processor.currentParams());
        if (talmo::panel::previewSeconds(p) > seconds)
        {
            seconds = talmo::panel::previewSeconds(p);
            longest = p;
            name = preset.name;
        }
    }
    return longest;
}

/** One preview pass: engine construction, render, FFT and display bins. */
void previewPass(benchmark::State& state)
{
    juce::String name = "every stage working";
    const auto p = state.range(0) == 0 ? longestBusyKick() : longestFactoryKick(name);
    const juce::dsp::FFT fft(talmo::panel::kPreviewFftOrder);
    talmo::panel::PreviewScratch scratch; // as the panel keeps it
    for (auto _ : state)
        benchmark::DoNotOptimize(talmo::panel::renderPreview(p, fft, scratch));
    state.counters["seconds"] = talmo::panel::previewSeconds(p);
    state.SetLabel(name.toStdString());
}
BENCHMARK(previewPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/** Opening the editor: every widget, its pictures decoded (the image cache emptied before each open), the
    first preview and meter pass. */
void editorOpen(benchmark::State& state)
{
    TalmoAudioProcessor processor;
    const bool cold = state.range(0) != 0;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        benchmark::DoNotOptimize(editor.get());
        state.PauseTiming();
        editor.reset();
        if (cold)
            juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
    }
    state.SetLabel(cold ? "images decoded at each open" : "images cached");
}
BENCHMARK(editorOpen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/** Plays blocks of 512 samples at their real-time pace, with a note every 250 ms, until stopped. */
class AudioThread
{
public:
    explicit AudioThread(TalmoAudioProcessor& p) : processor(p), worker([this] { run(); }) {}
    ~AudioThread()
    {
        stop = true;
        worker.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> audio(2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize(256);
        for (int block = 0; !stop; ++block)
        {
            midi.clear();
            if (block % 23 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 0);
            processor.processBlock(audio, midi);
            std::this_thread::sleep_for(std::chrono::microseconds(10667));
        }
    }

    TalmoAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread worker;
};

void timerTickWithAudio(benchmark::State& state)
{
    TalmoAudioProcessor processor;
    processor.prepareToPlay(48000, 512);
    TalmoAudioProcessorEditor editor(processor);
    const AudioThread audio(processor);
    for (auto _ : state)
        editor.getPanel().timerCallback();
}
BENCHMARK(timerTickWithAudio)->Unit(benchmark::kMicrosecond);

/** A tick with audio running and the painting it causes, in a window on the display (needs an X server):
    the cost of one animation frame at 1x. */
void tickAndRepaintWithAudio(benchmark::State& state)
{
    TalmoAudioProcessor processor;
    processor.prepareToPlay(48000, 512);
    TalmoAudioProcessorEditor editor(processor);
    editor.setSize(TalmoPanel::kWidth, TalmoPanel::kHeight);
    editor.addToDesktop(0);
    editor.setVisible(true);
    auto* peer = editor.getPeer();
    if (peer == nullptr)
    {
        state.SkipWithError("no display");
        return;
    }
    for (int i = 0; i < 200; ++i) // let the window map and take its first paint
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    peer->performAnyPendingRepaintsNow();
    const AudioThread audio(processor);
    for (auto _ : state)
    {
        // Ticks at their own pace; meanwhile the message loop hears that the last frame reached the display.
        const auto until = juce::Time::getMillisecondCounter() + TalmoPanel::kTimerMs;
        while (juce::Time::getMillisecondCounter() < until)
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                juce::Thread::sleep(1);
        const auto start = std::chrono::steady_clock::now();
        editor.getPanel().timerCallback();
        peer->performAnyPendingRepaintsNow();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(tickAndRepaintWithAudio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

/** The whole editor painted at 1x or 2x: as the window is exposed (nothing changed), or with every screen
    given new data, as after a preview (each scope's samples alternate with the same at half the level: other
    samples, the same picture). */
void fullRepaint(benchmark::State& state)
{
    TalmoAudioProcessor processor;
    TalmoAudioProcessorEditor editor(processor);
    const int scale = static_cast<int>(state.range(0));
    const bool newPreview = state.range(1) != 0;
    editor.setSize(TalmoPanel::kWidth * scale, TalmoPanel::kHeight * scale);
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    auto& panel = editor.getPanel();
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
    }
    std::array<std::array<std::vector<float>, 2>, 3> scopeSamples;
    for (int k = 0; k < 3; ++k)
    {
        auto& [samples, halved] = scopeSamples[static_cast<size_t>(k)];
        samples = halved = panel.layerScope(k).getSamples();
        for (auto& s : halved)
            s *= 0.5f;
    }
    int pass = 0;
    for (auto _ : state)
    {
        if (newPreview)
        {
            auto& main = panel.mainScreen();
            main.setWaveform(main.getWaveform());
            main.setSpectrum(main.getSpectrum());
            main.repaint();
            for (int k = 0; k < 3; ++k)
            {
                auto& scope = panel.layerScope(k);
                scope.setSamples(scopeSamples[static_cast<size_t>(k)][static_cast<size_t>(pass % 2)]);
                scope.repaint();
            }
            panel.eqScreen().responseChanged();
            ++pass;
        }
        juce::Graphics g(image);
        editor.paintEntireComponent(g, true);
    }
    state.SetLabel(std::to_string(scale) + "x, " + (newPreview ? "screens after a new preview" : "nothing changed"));
}
BENCHMARK(fullRepaint)->Args({ 1, 0 })->Args({ 2, 0 })->Args({ 1, 1 })->Args({ 2, 1 })->Unit(benchmark::kMillisecond);
} // namespace
