#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TalmoAudioProcessor;

/** The scalable front panel; owns every widget and refers to the processor. */
class TalmoPanel : public juce::Component
{
public:
    static constexpr int kWidth = 1344;
    static constexpr int kHeight = 714;

    explicit TalmoPanel(TalmoAudioProcessor& processor);
    void paint(juce::Graphics& g) override;

private:
    [[maybe_unused]] TalmoAudioProcessor& processor; // the widgets bind to it once the panel has them
};

/** The plug-in editor: one panel filling it, at a fixed aspect ratio. */
class TalmoAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TalmoAudioProcessorEditor(TalmoAudioProcessor& processor);
    void resized() override;

    /** Initial scale for a display's user area; 1 when no display is known. */
    static double initialScale(const juce::Rectangle<int>* userArea);

private:
    TalmoPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalmoAudioProcessorEditor)
};
