#pragma once

#include "ui/panel/PanelKeys.h"
#include "ui/panel/TalmoPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TalmoAudioProcessor;

/** The plug-in editor: one panel filling it, scaled, at the panel's fixed aspect ratio. */
class TalmoAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TalmoAudioProcessorEditor(TalmoAudioProcessor& processor);
    ~TalmoAudioProcessorEditor() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override { windowKeys.follow(); }

    /** Initial scale for a display's user area, 0.5 ... 1; 1 when no display is known. */
    static double initialScale(const juce::Rectangle<int>* userArea);

    /** The host's display scale, limited to the scales the editor's sizes allow (0.5 ... 2): a larger one
        would ask for a window the renderer cannot fill. A scale that is not finite is ignored. */
    void setScaleFactor(float newScale) override;

    talmo::panel::TalmoPanel& getPanel() { return panel; }

    juce::Component* resizeGrip() const { return grip.get(); }

private:
    TalmoAudioProcessor& owner;
    talmo::panel::TalmoPanel panel;
    std::unique_ptr<juce::ResizableCornerComponent> grip; // drawn clear of the corner screw
    talmo::panel::FocusOnClick focusOnClick { *this };
    talmo::panel::WindowKeys windowKeys { *this, [this](const juce::KeyPress& key) { return panel.keyPressed(key); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalmoAudioProcessorEditor)
};
