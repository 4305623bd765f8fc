#pragma once

#include "HostLoopDispatch.h"
#include "state/BrowserSettings.h"
#include "ui/EqResponse.h"
#include "ui/PanelLayout.h"
#include "ui/TalmoLookAndFeel.h"
#include "ui/ValuePopup.h"
#include "ui/panel/BodyPitch.h"
#include "ui/panel/BodyTune.h"
#include "ui/panel/KickDrag.h"
#include "ui/panel/KickFileCache.h"
#include "ui/panel/MatchedAudition.h"
#include "ui/panel/MeterLogic.h"
#include "ui/panel/PanelTooltips.h"
#include "ui/panel/PresetNotice.h"
#include "ui/panel/PreviewRender.h"
#include "ui/panel/ReferenceMatch.h"
#include "ui/panel/SaveDialog.h"
#include "ui/panel/ValueMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TalmoAudioProcessor;

namespace talmo::ui
{
class AbControl;
class EqDisplay;
class GlowText;
class HotSpot;
class ImageLed;
class Knob;
class LayerScope;
class MainDisplay;
class PresetMatrix;
class VuNeedle;
} // namespace talmo::ui

namespace talmo::panel
{
class BrowserScreen;

/** The front panel, always 1344 x 714 panel pixels (the editor scales it): every control bound to its
    parameter, the screens fed by the preview render, the meters fed by the processor's meter block, and the
    preset browser. Message thread only; it shares nothing with the audio thread but atomics. */
class TalmoPanel : public juce::Component, public juce::FileDragAndDropTarget, private juce::Timer
{
public:
    static constexpr int kWidth = static_cast<int>(talmo::ui::layout::kWidth);
    static constexpr int kHeight = static_cast<int>(talmo::ui::layout::kHeight);
    static constexpr int kTimerMs = 33;
    /** An LV2 host whose main loop cannot serve the UI (hostLoop) runs the message loop only from its idle
        callback, typically every 33 ms, and a 33 ms timer then slips to every other idle now and then.
        There a short timer is pending at every idle, and the tick runs at the first idle at least
        kHostIdleTickMs after the last one. */
    static constexpr int kHostIdlePollMs = 10;
    static constexpr double kHostIdleTickMs = 25.0;
    static constexpr double kPreviewIntervalMs = 50.0;

    explicit TalmoPanel(TalmoAudioProcessor& processor);
    ~TalmoPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}

    // The value pop-up follows the knobs through these (the panel listens to every knob).
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;

    /** The panel's keys (talmo::panel::commandFor), passed on by the editor from its window. */
    bool keyPressed(const juce::KeyPress& key) override;

    /** A file dropped on the main screen is matched as a recorded kick. */
    bool isInterestedInFileDrag(const juce::StringArray& files) override { return !files.isEmpty(); }
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    /** One 33 ms tick: a new preview when a parameter changed (at most every 50 ms), the pop-up, the meters. */
    void timerCallback() override;

    /** Renders the current sound offline and hands it to the screens; takes the parameter snapshot. */
    void computePreview();

    /** One metering pass; the first (initial) reads nothing from the processor. */
    void updateMeters(bool initial);

    /** Fills and places the value pop-up for a knob; nothing for a control without a parameter. */
    void showValueFor(juce::Component* control);

    /** Steps to the next (+1) or previous (-1) existing program and renders it. */
    void stepPreset(int step);

    /** Opens browser menu 0 (preset display), 1 (factory), 2 (user bank) or 3 (load), asynchronously, with the
        bank as the file holds it now. */
    void showBrowser(int menu);

    /** Carries out a browser menu's result. */
    void menuChosen(int result);

    /** Shows the preset browser over the main screen, with the bank as the file holds it now; userBank shows
        the user presets first. */
    void openPresetBrowser(bool userBank = false);
    void closePresetBrowser();

    /** Loads a program as its menu item does and plays it, at the matched loudness when that is on. */
    void auditionProgram(int program);

    /** Asks before deleting the current user preset; deletes it and loads factory preset 1 once confirmed. */
    void askToDeleteCurrent();

    /** Opens the modal save dialog, with the bank as the file holds it now; returns at once. A save that fails
        is shown on the preset display and the dialog opens again with what was chosen. */
    void openSaveDialog(const std::optional<talmo::panel::SaveChoice>& retry = std::nullopt);

    /** Adds items to one control's right-click menu, each time it opens. */
    void extendValueMenu(const juce::String& paramId, talmo::panel::MenuExtension extension);

    // Read-only views for the editor's tests and tools.
    juce::Component* controlFor(const juce::String& paramId) const;
    const std::map<juce::Component*, juce::String>& knobParameters() const { return paramIdFor; }
    talmo::ui::MainDisplay& mainScreen() const { return *mainDisplay; }
    talmo::ui::LayerScope& layerScope(int k) const { return *scopes[static_cast<size_t>(k)]; }
    talmo::ui::EqDisplay& eqScreen() const { return *eqDisplay; }
    talmo::ui::PresetMatrix& presetDisplay() const { return *presetMatrix; }
    talmo::ui::AbControl& abSwitch() const { return *abControl; }
    talmo::ui::VuNeedle& needle(int k) const { return *vuNeedles[static_cast<size_t>(k)]; }
    talmo::ui::GlowText& loadText() const { return *loadReadout; }
    talmo::ui::ImageLed& ringLed(int i) const { return *ringLeds[static_cast<size_t>(i)]; }
    talmo::ui::HotSpot& presetHotSpot() const { return *presetSpot; }
    talmo::ui::HotSpot& hotSpot(int i) const { return *hotSpots[static_cast<size_t>(i)]; }
    const talmo::ui::ValuePopup& popup() const { return valuePopup; }
    const std::vector<float>& snapshot() const { return paramSnapshot; }
    double lastPreviewTime() const { return lastPreviewMs; }
    int previewCount() const { return previewsRendered; }
    talmo::panel::SaveDialog* saveDialog() const { return dynamic_cast<talmo::panel::SaveDialog*>(openDialog.getComponent()); }
    talmo::panel::PanelDialog* openPanelDialog() const { return openDialog.getComponent(); }
    talmo::ui::TalmoLookAndFeel& panelLookAndFeel() { return lookAndFeel; }
    talmo::panel::ValueMenus& valueMenus() { return valueMenu; }
    talmo::panel::PanelTooltips& tooltips() { return tooltipWindow; }
    talmo::panel::BrowserScreen& presetBrowser() const { return *browserScreen; }
    /** The output gain of a loudness-matched audition, none when there is none. */
    std::optional<float> matchedGainDb() const { return audition.gainDb(); }
    talmo::panel::KickDrag& kickDragger() const { return *kickDrag; }
    talmo::panel::BodyTune& bodyTuner() { return bodyTune; }
    talmo::panel::ReferenceMatch& kickMatch() { return referenceMatch; }

private:
    template <class T>
    T& own(std::unique_ptr<T> component)
    {
        auto& c = *component;
        addAndMakeVisible(c);
        ownedComponents.push_back(std::move(component));
        return c;
    }

    void addKnob(const char* paramId, float cx, float cy, float radius);
    void addStripKnob(const char* paramId, const char* assetName);
    void addState(const char* paramId, const char* assetName, bool inverted);
    void bindKnob(talmo::ui::Knob& knob, const char* paramId);
    void buildScreens();
    void buildLeds();
    void buildHotSpots();
    void buildModeCaptions();
    void hidePopup();
    void showNow();
    void reloadBank();
    void buildPresetBrowser();
    void matchLoudness();
    void endMatch();
    void showPresetLines();
    void showFailure(const char* headline);
    void afterEdit();
    float eqResponseDb(double hz);
    const juce::Image& backgroundAt(float scale);
    void setBand(int band, float gainDb);
    static void setLed(talmo::ui::ImageLed* led, float level);

    TalmoAudioProcessor& processor;
    talmo::ui::TalmoLookAndFeel lookAndFeel;
    juce::Image background;
    juce::Image scaledBackground; // background at the last display scale it was painted at
    std::vector<std::unique_ptr<juce::Component>> ownedComponents;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::map<juce::Component*, juce::String> paramIdFor;   // knobs only: buttons show no pop-up
    std::map<juce::String, juce::Component*> controlForId; // every bound control

    talmo::ui::MainDisplay* mainDisplay = nullptr;
    std::array<talmo::ui::LayerScope*, 3> scopes {};
    talmo::ui::EqDisplay* eqDisplay = nullptr;
    std::array<talmo::ui::VuNeedle*, 2> vuNeedles {};
    talmo::ui::PresetMatrix* presetMatrix = nullptr;
    talmo::ui::AbControl* abControl = nullptr;
    std::array<talmo::ui::ImageLed*, talmo::ui::layout::kLayerClipLampCount> clipLeds {};
    talmo::ui::ImageLed *loadLed = nullptr, *odLed = nullptr, *dirtLed = nullptr, *limLed = nullptr,
                        *summedLed = nullptr;
    std::array<talmo::ui::ImageLed*, talmo::ui::layout::kRingLedCount> ringLeds {};
    talmo::ui::GlowText* loadReadout = nullptr;
    talmo::ui::HotSpot *presetSpot = nullptr, *factorySpot = nullptr, *userSpot = nullptr, *loadSpot = nullptr;
    std::vector<talmo::ui::HotSpot*> hotSpots;

    talmo::ui::ValuePopup valuePopup;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::Component::SafePointer<talmo::panel::PanelDialog> openDialog; // the save dialog or a question
    bool menuShowing = false;
    juce::Component* hovered = nullptr;
    talmo::HostLoopDispatch hostLoop;
    const bool tickedByHostIdle;
    double lastTickMs = 0;

    std::vector<std::atomic<float>*> rawValues; // plain values, in parameter-table order
    std::vector<float> paramSnapshot;
    double lastPreviewMs = 0;
    int previewsRendered = 0;
    talmo::panel::PreviewLevels previewLevels;
    talmo::panel::PresetNotice notice;
    juce::dsp::FFT fft;
    talmo::panel::PreviewScratch previewScratch;
    talmo::panel::MeterState meterState;

    talmo::panel::KickFileCache kickFileCache;
    std::unique_ptr<talmo::panel::KickDrag> kickDrag; // on the main screen
    talmo::panel::BodyPitch bodyPitch;
    talmo::panel::BodyTune bodyTune { processor };

    std::array<std::atomic<float>*, 4> eqRaw {}; // the four band gains
    std::array<float, 4> eqGains {};
    std::optional<talmo::ui::EqResponse> eqResponse; // designed for eqGains

    talmo::panel::ValueMenus valueMenu;
    talmo::panel::PanelTooltips tooltipWindow { *this };
    talmo::BrowserSettings browserSettings;
    talmo::panel::BrowserScreen* browserScreen = nullptr;
    talmo::panel::MatchedAudition audition;
    talmo::panel::ReferenceMatch referenceMatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalmoPanel)
};

} // namespace talmo::panel
