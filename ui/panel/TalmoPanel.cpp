/*
 * Assembles the editor from the layout tables and keeps it in step with the processor. Controls
 * write parameters through attachments or change gestures; the timer compares the raw values with
 * those noted at the last preview and renders a new one when they differ. computePreview is the
 * hub: it feeds the main display, the scopes and the EQ curve, leaves the levels the meters build
 * on, and ends a loudness match, so matching has to come after it. The child components belong to
 * ownedComponents, and the plain pointers to them hold until the destructor empties it.
 */
#include "ui/panel/TalmoPanel.h"

#include "ParamTable.h"
#include "PluginProcessor.h"
#include "ui/AbControl.h"
#include "ui/Colours.h"
#include "ui/EqDisplay.h"
#include "ui/GlowText.h"
#include "ui/HotSpot.h"
#include "ui/ImageLed.h"
#include "ui/Images.h"
#include "ui/Knob.h"
#include "ui/LayerScope.h"
#include "ui/MainDisplay.h"
#include "ui/Overlay.h"
#include "ui/PanelLayout.h"
#include "ui/PresetMatrix.h"
#include "ui/StateButton.h"
#include "ui/VuNeedle.h"
#include "ui/panel/BrowserScreen.h"
#include "ui/panel/DeleteDialog.h"
#include "ui/panel/EditMenu.h"
#include "ui/panel/FileChoosers.h"
#include "ui/panel/KickExport.h"
#include "ui/panel/KickRender.h"
#include "ui/panel/OpenFolder.h"
#include "ui/panel/PanelKeys.h"
#include "ui/panel/PanelTips.h"
#include "ui/panel/PresetBrowser.h"
#include "ui/panel/PreviewRender.h"
#include "ui/panel/RepaintUnder.h"
#include "ui/panel/SaveDialog.h"

#include <cmath>

namespace layout = talmo::ui::layout;

namespace talmo::panel
{

namespace
{
constexpr int kMaxTitleChars = 40;
// Smallest changes worth a repaint. The old value is kept until the step is passed, so slow
// movement adds up instead of getting lost: a playhead moving 0.0015 a tick is held back once,
// then drawn at 0.003.
constexpr float kNeedleStep = 0.05f;
constexpr float kPlayheadStep = 0.002f;
constexpr float kFlashStep = 0.02f;
// The position here is the band number used by the EQ display's callbacks, setBand and the gains
// given to the response, so the order must stay the same in all of them.
constexpr const char* kEqBandIds[] = { "eq_low", "eq_lowmid", "eq_highmid", "eq_high" };

juce::Rectangle<int> cover(layout::Bounds b)
{
    const auto c = layout::integerCover(b);
    return { c.x, c.y, c.w, c.h };
}

// An unknown asset gives an empty rectangle, so its component takes no space instead of stopping
// the build.
juce::Rectangle<int> assetBounds(const char* name)
{
    const auto* row = talmo::ui::Images::asset(name);
    return row != nullptr ? cover(row->bounds()) : juce::Rectangle<int>();
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

//==============================================================================
TalmoPanel::TalmoPanel(TalmoAudioProcessor& p)
    : processor(p)
    , hostLoop(p.wrapperType == juce::AudioProcessor::wrapperType_LV2)
    , tickedByHostIdle(p.wrapperType == juce::AudioProcessor::wrapperType_LV2 && !hostLoop.active())
    , fft(talmo::panel::kPreviewFftOrder)
    , valueMenu(p.apvts, p.presetManager, p.midiLearn, *this, lookAndFeel)
    , browserSettings(p.presetManager.folder())
    , audition(p.auditionGain, browserSettings)
    , referenceMatch(p.presetManager, p.history)
{
    setLookAndFeel(&lookAndFeel);
    setSize(kWidth, kHeight);
    // Being opaque obliges paint() to cover the whole panel, which it does with the picture or,
    // without one, a plain fill.
    setOpaque(true);
    background = talmo::ui::Images::get("background");

    // The pointers are looked up once and kept in table order. paramSnapshot uses the same order,
    // so the timer can compare by index. A pointer may be null and is checked at each read.
    for (const auto& row : talmo::allParams())
        rawValues.push_back(processor.apvts.getRawParameterValue(row.id));
    for (size_t b = 0; b < eqRaw.size(); ++b)
        eqRaw[b] = processor.apvts.getRawParameterValue(kEqBandIds[b]);

    // The screens have to exist before glassScreens copies their pointers.
    buildScreens();
    buildPresetBrowser(); // under the glass, as the screen it covers
    const std::array<talmo::ui::Screen*, 5> glassScreens { mainDisplay, scopes[0], scopes[1], scopes[2], eqDisplay };
    for (const auto& row : layout::assets)
        if (row.glass)
        {
            // A screen under its own glass paints the picture behind it and the glass into one picture.
            const auto screen = std::find_if(glassScreens.begin(), glassScreens.end(),
                                             [&](auto* s) { return s->getBounds() == cover(row.bounds()); });
            // The match is on the rounded bounds, exactly. Glass that fits none of these screens,
            // or a panel without a valid background, gets the separate overlay below.
            if (screen != glassScreens.end() && background.isValid())
            {
                (*screen)->setSurroundings([this](float scale) -> const juce::Image& { return backgroundAt(scale); },
                                           talmo::ui::Strip(row.name));
                continue;
            }
            auto& glass = own(std::make_unique<talmo::ui::Overlay>(row.name));
            glass.setBounds(cover(row.bounds()));
            glass.setBufferedToImage(true); // resampled once per display scale, then only blended
        }

    for (const auto& c : layout::controls)
    {
        switch (c.kind)
        {
            case layout::ControlKind::knob: addKnob(c.paramId, c.cx, c.cy, c.radius); break;
            case layout::ControlKind::stripKnob: addStripKnob(c.paramId, c.asset); break;
            case layout::ControlKind::stateButton: addState(c.paramId, c.asset, c.inverted); break;
        }
    }

    buildLeds();
    loadReadout = &own(std::make_unique<talmo::ui::GlowText>());
    loadReadout->setBounds(cover(layout::loadReadout));
    buildHotSpots();
    buildModeCaptions();
    talmo::panel::attachPanelTips(tooltipWindow, *this);

    addChildComponent(valuePopup);
    valuePopup.setAlwaysOnTop(true);

    // The sound and its name are read when this callback runs, so the file is prepared from the
    // sound of that moment, not from the one present when the panel opened.
    kickDrag = std::make_unique<talmo::panel::KickDrag>(*mainDisplay, kickFileCache, [this](auto& files) {
        files.prepare(processor.presetManager.snapshot(), talmo::panel::presetName(processor.presetManager));
    });
    bodyTune.onDone = [](const talmo::panel::BodyTune::Outcome& outcome) {
        if (outcome.failure.isNotEmpty())
            talmo::fileactions::warningBox()(outcome.failure);
    };
    extendValueMenu("l1_tune", [this](juce::PopupMenu& menu) { bodyTune.addTo(menu); });
    referenceMatch.onPlayed = [this] { computePreview(); };

    // No control takes the keyboard focus: a key pressed after a click must not change a parameter.
    for (auto& c : ownedComponents)
    {
        c->setWantsKeyboardFocus(false);
        c->setMouseClickGrabsKeyboardFocus(false);
    }

    // Hits played before the editor opened are not flashed as if they had just happened.
    meterState.lastHitCount = processor.meters.hitCount.load(std::memory_order_relaxed);
    // The preview comes before the meters because they are drawn from its levels, and it fills
    // paramSnapshot so that the first tick finds no change by itself. The timer starts last, when
    // the components its callback uses exist.
    computePreview();
    updateMeters(true);
    startTimer(tickedByHostIdle ? kHostIdlePollMs : kTimerMs);
}

TalmoPanel::~TalmoPanel()
{
    // No tick may arrive while the parts it draws are being taken down.
    stopTimer();
    processor.history.closeOpenGestures();
    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus(); // its look-and-feel goes with the panel
    if (auto* dialog = openDialog.getComponent())
    {
        // The dialog owns itself; it must not outlive the look-and-feel, nor store into a closed panel.
        juce::PopupMenu::dismissAllActiveMenus(); // its slot list
        dialog->setLookAndFeel(nullptr);
        // 0 is the save dialog's cancel result, so its callback takes the path that stores
        // nothing.
        dialog->exitModalState(0);
    }
    // The map's keys are plain pointers to the knobs, so the listeners are removed while the knobs
    // still exist.
    for (const auto& [knob, id] : paramIdFor)
        knob->removeMouseListener(this);
    // It was given a reference to the main display, so it goes before the components do.
    kickDrag.reset();
    setLookAndFeel(nullptr);
    fileChooser.reset();
    paramIdFor.clear();
    controlForId.clear();
    // Attachments refer to their buttons and sliders and unregister from them when destroyed, so
    // they must go first.
    buttonAttachments.clear();
    sliderAttachments.clear();
    // Taking them from the back destroys the newest component first, whereas clearing the
    // container would leave the order to the library.
    while (!ownedComponents.empty())
        ownedComponents.pop_back();
}

void TalmoPanel::buildScreens()
{
    mainDisplay = &own(std::make_unique<talmo::ui::MainDisplay>());
    mainDisplay->setBounds(cover(layout::mainDisplay));
    // This sets a request for the processor and plays nothing itself. The audition key calls the
    // same handler, so a click and the key act alike.
    mainDisplay->onClick = [this] { processor.triggerRequested.store(true); };

    for (size_t k = 0; k < scopes.size(); ++k)
    {
        scopes[k] = &own(std::make_unique<talmo::ui::LayerScope>());
        scopes[k]->setBounds(cover(layout::scopes[k]));
    }
    scopes[0]->setSingleTrace(true);

    eqDisplay = &own(std::make_unique<talmo::ui::EqDisplay>());
    eqDisplay->setBounds(cover(layout::eqDisplay));
    eqDisplay->response = [this](double hz) { return eqResponseDb(hz); };
    eqDisplay->onBandChange = [this](int band, float gainDb) { setBand(band, gainDb); };
    // The start and end of a drag bracket the setBand calls between them, so the host can treat
    // the whole drag as one change.
    eqDisplay->onBandGesture = [this](int band, bool starting) {
        if (auto* param = processor.apvts.getParameter(kEqBandIds[band]))
            starting ? param->beginChangeGesture() : param->endChangeGesture();
    };

    for (size_t k = 0; k < vuNeedles.size(); ++k)
    {
        vuNeedles[k] = &own(std::make_unique<talmo::ui::VuNeedle>(layout::vus[k]));
        vuNeedles[k]->setBounds(cover(layout::vus[k].bounds()));
    }

    presetMatrix = &own(std::make_unique<talmo::ui::PresetMatrix>());
    presetMatrix->setBounds(cover(layout::presetDisplay));
    abControl = &own(std::make_unique<talmo::ui::AbControl>());
    abControl->setBounds(cover(layout::abSwitch));
    // The swap comes first because afterEdit renders the preview from the values now in force.
    abControl->onClick = [this] {
        processor.history.swapAb();
        afterEdit();
    };

}

void TalmoPanel::buildLeds()
{
    for (const auto& placement : layout::lamps)
    {
        const juce::String name = juce::String("led_") + placement.suffix;
        auto& led = own(std::make_unique<talmo::ui::ImageLed>(name));
        led.setBounds(assetBounds(name.toRawUTF8()));
        const auto index = static_cast<size_t>(placement.index);
        // The role decides which pointer receives the lamp, so the layout table may list them in a
        // different order. The index matters for the layer clip and ring lamps alone.
        switch (placement.role)
        {
            case layout::LampRole::layerClip: clipLeds[index] = &led; break;
            case layout::LampRole::load: loadLed = &led; break;
            case layout::LampRole::overdriveClip: odLed = &led; break;
            case layout::LampRole::dirtSoftClip: dirtLed = &led; break;
            case layout::LampRole::limiterSoftClip: limLed = &led; break;
            case layout::LampRole::summed: summedLed = &led; break;
            case layout::LampRole::ring: ringLeds[index] = &led; break;
        }
    }
}

void TalmoPanel::buildHotSpots()
{
    for (const auto& placement : layout::hotSpots)
    {
        auto& spot = own(std::make_unique<talmo::ui::HotSpot>());
        spot.setBounds(cover(placement.bounds));
        hotSpots.push_back(&spot);
        switch (placement.role)
        {
            case layout::HotSpotRole::preset:
                presetSpot = &spot;
                spot.onClick = [this] {
                    // The preset display works as a toggle, while the factory and user spots below
                    // open the browser whether or not it is up.
                    if (browserScreen->isVisible())
                        closePresetBrowser();
                    else
                        openPresetBrowser();
                };
                spot.onMenu = [this] { showBrowser(talmo::panel::displayMenu); };
                spot.onWheel = [this](int step) { stepPreset(step); };
                break;
            case layout::HotSpotRole::previous: spot.onClick = [this] { stepPreset(-1); }; break;
            case layout::HotSpotRole::next: spot.onClick = [this] { stepPreset(+1); }; break;
            case layout::HotSpotRole::factory:
                factorySpot = &spot;
                spot.onClick = [this] { openPresetBrowser(); };
                spot.onMenu = [this] { showBrowser(talmo::panel::factoryMenu); };
                break;
            case layout::HotSpotRole::user:
                userSpot = &spot;
                spot.onClick = [this] { openPresetBrowser(true); };
                spot.onMenu = [this] { showBrowser(talmo::panel::userMenu); };
                break;
            case layout::HotSpotRole::save: spot.onClick = [this] { openSaveDialog(); }; break;
            case layout::HotSpotRole::load:
                loadSpot = &spot;
                spot.onClick = [this] { showBrowser(talmo::panel::loadMenu); };
                break;
        }
    }
}

void TalmoPanel::buildModeCaptions()
{
    auto* param = processor.apvts.getParameter(layout::kModeParam);
    // The caption's position is the parameter's plain value, so captions must be laid out in the
    // order of the modes. Without the parameter a caption still has its tip but no click.
    for (size_t position = 0; position < std::size(layout::modeCaptions); ++position)
    {
        auto& spot = own(std::make_unique<talmo::ui::HotSpot>());
        spot.setBounds(cover(layout::modeCaptions[position]));
        tooltipWindow.add(&spot, talmo::panel::kModeCaptionTip);
        // The normalized value is worked out once, here: on a linear range of 0 to 2, position 1
        // becomes 0.5.
        if (param != nullptr)
            spot.onClick = [param, value = param->convertTo0to1(static_cast<float>(position))] {
                // A click is a complete change, so its gesture opens and closes around the single
                // value.
                param->beginChangeGesture();
                param->setValueNotifyingHost(value);
                param->endChangeGesture();
            };
    }
}

//==============================================================================
void TalmoPanel::bindKnob(talmo::ui::Knob& knob, const char* paramId)
{
    sliderAttachments.push_back(
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(processor.apvts, paramId, knob));
    // The parameter keeps its default normalized, while the slider works in real units, hence the
    // conversion. The return to it also needs the Alt key.
    if (auto* param = processor.apvts.getParameter(paramId))
        knob.setDoubleClickReturnValue(true, param->convertFrom0to1(param->getDefaultValue()),
                                       juce::ModifierKeys::altModifier);
    // False leaves out events from the knob's own children, so eventComponent is the knob itself,
    // which is the key looked up in paramIdFor.
    knob.addMouseListener(this, false);
    knob.onContextMenu = [this, &knob, id = juce::String(paramId)] { valueMenu.show(id, knob); };
    // A turn by the user is heard on the screens at once, not at the next tick (still at most every 50 ms).
    knob.onTurnedByUser = [this] {
        // A turn within the interval renders nothing here. The values then still differ from
        // paramSnapshot, so a later tick picks up the last position.
        if (nowMs() - lastPreviewMs > kPreviewIntervalMs)
        {
            computePreview();
            showNow();
        }
    };
    // The two maps serve opposite lookups: from the component under the mouse to its parameter,
    // and from a parameter id to its control for controlFor().
    paramIdFor[&knob] = paramId;
    controlForId[paramId] = &knob;
}

void TalmoPanel::addKnob(const char* paramId, float cx, float cy, float radius)
{
    auto& knob = own(std::make_unique<talmo::ui::Knob>(radius, juce::String()));
    knob.setBounds(cover(layout::knobBounds(cx, cy, radius)));
    bindKnob(knob, paramId);
}

void TalmoPanel::addStripKnob(const char* paramId, const char* assetName)
{
    const auto* row = talmo::ui::Images::asset(assetName);
    // The radius follows the width of the strip's picture; the fallback keeps a knob without its
    // asset constructible.
    const float radius = row != nullptr ? row->w * layout::kStripKnobRadiusOfWidth : layout::kStripKnobFallbackRadius;
    auto& knob = own(std::make_unique<talmo::ui::Knob>(radius, assetName));
    knob.setBounds(assetBounds(assetName));
    bindKnob(knob, paramId);
}

void TalmoPanel::addState(const char* paramId, const char* assetName, bool inverted)
{
    auto& button = own(std::make_unique<talmo::ui::StateButton>(assetName, inverted));
    button.setBounds(assetBounds(assetName));
    // Without the parameter the button is still placed and keeps its menu handler, but it is
    // attached to nothing.
    if (processor.apvts.getParameter(paramId) != nullptr)
        buttonAttachments.push_back(
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(processor.apvts, paramId, button));
    button.onContextMenu = [this, &button, id = juce::String(paramId)] { valueMenu.show(id, button); };
    // Buttons are not entered in paramIdFor, so the value bubble and the mouse handlers below
    // leave them alone.
    controlForId[paramId] = &button;
}

void TalmoPanel::extendValueMenu(const juce::String& paramId, talmo::panel::MenuExtension extension)
{
    valueMenu.extend(paramId, std::move(extension));
}

juce::Component* TalmoPanel::controlFor(const juce::String& paramId) const
{
    const auto it = controlForId.find(paramId);
    return it != controlForId.end() ? it->second : nullptr;
}

//==============================================================================
void TalmoPanel::paint(juce::Graphics& g)
{
    if (!background.isValid())
    {
        g.fillAll(talmo::ui::col::editorBackground);
        return;
    }
    // The picture is resampled (high quality) once per display scale, then laid 1:1 onto the pixels.
    const auto& scaled = backgroundAt(g.getInternalContext().getPhysicalPixelScaleFactor());
    // The cached picture already has the size of the physical pixels, so finer resampling would
    // cost time without a visible gain.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    // The transform undoes the display scale: for a width of 1000 at scale 1.5 the picture is 1500
    // wide, is drawn at 1000/1500, and the context's 1.5 brings it back to one picture pixel per
    // screen pixel.
    g.drawImageTransformed(scaled, juce::AffineTransform::scale(static_cast<float>(kWidth) / scaled.getWidth(),
                                                                static_cast<float>(kHeight) / scaled.getHeight()));
}

// Keeps one scaled copy, shared by paint() and the screens that draw their own surroundings. A
// call that gives another pixel size replaces it, so the returned reference should be used at once
// and not kept.
const juce::Image& TalmoPanel::backgroundAt(float scale)
{
    const int w = juce::roundToInt(kWidth * scale), h = juce::roundToInt(kHeight * scale);
    // Sizes are compared after rounding, so two scales that give the same pixels share the copy.
    // At the picture's own size the original is used as it is, and the lower limit of 1 keeps a
    // tiny scale from asking for an empty image.
    if (scaledBackground.getWidth() != w || scaledBackground.getHeight() != h)
        scaledBackground = w == background.getWidth() && h == background.getHeight()
                               ? background
                               : background.rescaled(std::max(w, 1), std::max(h, 1), juce::Graphics::highResamplingQuality);
    return scaledBackground;
}

//==============================================================================
void TalmoPanel::mouseEnter(const juce::MouseEvent& e)
{
    // The panel's own mouse events arrive here as well as those of the knobs it listens to;
    // whatever has no entry in the map is ignored.
    if (paramIdFor.count(e.eventComponent) == 0)
        return;
    hovered = e.eventComponent;
    showValueFor(hovered);
}

void TalmoPanel::mouseDrag(const juce::MouseEvent& e)
{
    // Dragging refreshes the bubble with the moving value and brings it back if it was hidden.
    mouseEnter(e);
}

void TalmoPanel::mouseExit(const juce::MouseEvent& e)
{
    // The exit that ends a drag outside the knob is left to mouseUp.
    if (e.eventComponent == hovered && !e.mouseWasDraggedSinceMouseDown())
        hidePopup();
}

void TalmoPanel::mouseUp(const juce::MouseEvent& e)
{
    // After a drag the pointer may be anywhere. Over the knob the bubble stays; outside it, this
    // does the hiding that mouseExit put off.
    if (e.eventComponent == hovered && hovered != nullptr && !hovered->reallyContains(e.getPosition(), false))
        hidePopup();
}

void TalmoPanel::mouseDown(const juce::MouseEvent& e)
{
    if (paramIdFor.count(e.eventComponent) != 0)
        endMatch(); // touching a control ends a matched audition, even before the value moves
}

void TalmoPanel::hidePopup()
{
    valuePopup.setVisible(false);
    // Forgetting the component also stops the timer from refreshing a bubble that is gone.
    hovered = nullptr;
}

void TalmoPanel::showValueFor(juce::Component* control)
{
    const auto it = paramIdFor.find(control);
    if (it == paramIdFor.end())
        return;
    auto* param = processor.apvts.getParameter(it->second);
    if (param == nullptr)
        return;

    const auto title = param->getName(kMaxTitleChars).toUpperCase();
    const auto value = param->getCurrentValueAsText();
    const auto b = control->getBounds();
    const auto placed = layout::popupBounds(b.getX(), layout::shownTop(it->second.toRawUTF8(), b.getY()),
                                            b.getWidth(), b.getHeight());
    // The tune knob of the first layer has an extra line, taken from the pitch found at the last
    // preview.
    const auto detail = it->second == "l1_tune" ? bodyPitch.text() : juce::String();
    const int detailHeight = detail.isEmpty() ? 0 : talmo::ui::ValuePopup::kDetailHeight;
    // The extra line grows the bubble upwards so its bottom edge stays put: y 100 and height 30
    // with a detail of 14 become y 86 and height 44, still ending at 130.
    const juce::Rectangle<int> bounds { placed.x, placed.y - detailHeight, placed.w, placed.h + detailHeight };
    // This runs on every drag event and on ticks while the bubble is up, so it repaints only when
    // the text, place or visibility differs.
    if (title != valuePopup.title || value != valuePopup.value || detail != valuePopup.detail
        || bounds != valuePopup.getBounds() || !valuePopup.isVisible())
    {
        valuePopup.title = title;
        valuePopup.value = value;
        valuePopup.detail = detail;
        valuePopup.setBounds(bounds);
        valuePopup.setVisible(true);
        valuePopup.repaint();
    }
}

//==============================================================================
void TalmoPanel::timerCallback()
{
    // When the host's idle calls drive the timer, it polls at its own rate and most of the work is
    // held back until kHostIdleTickMs has passed since the last full tick.
    if (tickedByHostIdle)
    {
        const double now = nowMs();
        if (now - lastTickMs < kHostIdleTickMs)
            return;
        lastTickMs = now;
    }

    const size_t n = std::min(rawValues.size(), paramSnapshot.size());
    for (size_t i = 0; i < n; ++i)
    {
        // A null pointer reads as 0, as it does where the snapshot is filled, so it does not look
        // like a change.
        const float v = rawValues[i] != nullptr ? rawValues[i]->load(std::memory_order_relaxed) : 0.0f;
        if (!(v == paramSnapshot[i])) // NaN counts as a change
        {
            // Inside the interval the snapshot is left as it was, so the difference is found again
            // at the next tick and the final value is not lost.
            if (nowMs() - lastPreviewMs > kPreviewIntervalMs)
                computePreview();
            // One difference is enough, since the preview takes in the whole set of parameters.
            break;
        }
    }

    // The value may move without the mouse, by automation for example, so the bubble is brought up
    // to date here.
    if (hovered != nullptr && valuePopup.isVisible())
        showValueFor(hovered);
    if (notice.expire(nowMs()))
        showPresetLines();
    if (referenceMatch.tick(nowMs()))
        showPresetLines();

    updateMeters(false);

    // Last, so that what this tick changed is drawn in one go.
    showNow();
}

void TalmoPanel::showNow()
{
    // Drawn now, not at the window's next repaint: a host that runs the message loop only from its idle
    // callback (an LV2 UI) would otherwise show it one idle period later.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void TalmoPanel::computePreview()
{
    // One snapshot serves both the rendering and the pitch reading, so the two describe the same
    // sound.
    const auto p = processor.snapshot();
    auto preview = talmo::panel::renderPreview(p, fft, previewScratch);
    // This reads the first layer from the scratch buffers, so it must follow renderPreview, which
    // fills them.
    bodyPitch.previewed(previewScratch.layers[0], p);

    // Kept until the next preview, because the meters need these levels at ticks that render
    // nothing.
    previewLevels.seconds = preview.seconds;
    previewLevels.load = preview.load;
    previewLevels.ring = preview.ring;
    previewLevels.layerPeaks = preview.layerPeaks;

    // The curves are moved out of the preview, so its waveform, spectrum and layers must not be
    // read after this point.
    mainDisplay->setWaveform(std::move(preview.waveform));
    mainDisplay->setSpectrum(std::move(preview.spectrum));
    mainDisplay->repaint();
    for (size_t k = 0; k < scopes.size(); ++k)
    {
        if (scopes[k]->setSamples(std::move(preview.layers[k])))
            scopes[k]->repaint();
    }
    eqDisplay->responseChanged();
    // Every new preview is a changed sound: an audition matches its own load again after this.
    endMatch();
    if (browserScreen->isVisible())
        browserScreen->refresh();

    // These are the values the timer compares with. Until this list is renewed, a changed
    // parameter goes on counting as changed.
    paramSnapshot.clear();
    for (const auto* raw : rawValues)
        paramSnapshot.push_back(raw != nullptr ? raw->load(std::memory_order_relaxed) : 0.0f);
    // Taken after the rendering, so the interval is a pause between previews, however long one
    // takes.
    lastPreviewMs = nowMs();
    ++previewsRendered;
    showPresetLines();
}

void TalmoPanel::showPresetLines()
{
    abControl->setActive(processor.history.ab().bActive);
    // Three sources share the two lines, in order of rank: the reference match's notice, then a
    // failure notice, then the preset itself.
    if (const auto match = referenceMatch.notice().lines(nowMs()))
    {
        presetMatrix->setLines(match->first, match->second);
        return;
    }
    const auto [line1, line2] =
        notice.showing() ? notice.lines() : talmo::panel::presetDisplayLines(processor.presetManager);
    const auto& presets = processor.presetManager;
    // The edited mark compares the live values with those stored in the current program. It is
    // left off while a notice is up, because the second line then belongs to the notice.
    const bool edited = !notice.showing() && !processor.history.live.matches(presets.program(presets.currentIndex).values);
    presetMatrix->setLines(notice.showing() ? line1 : audition.firstLine(line1),
                           edited ? line2 + talmo::panel::kEditedMark : line2);
}

void TalmoPanel::showFailure(const char* headline)
{
    notice.show(headline, nowMs());
    showPresetLines();
}

void TalmoPanel::reloadBank()
{
    // Runs before a menu, the browser or the save dialog offers the bank, so that they list its
    // present state.
    processor.presetManager.reloadBank();
    showPresetLines(); // the current slot may have been renamed or emptied by another instance
}

//==============================================================================
void TalmoPanel::setLed(talmo::ui::ImageLed* led, float level)
{
    // The level last drawn is what the new one is compared with; a change too small to count is
    // not stored, so small steps can add up to a visible one.
    if (led == nullptr || !talmo::panel::ledLevelChanged(led->level, level))
        return;
    led->level = level;
    led->repaint();
}

void TalmoPanel::updateMeters(bool initial)
{
    const double now = nowMs();
    // The first call, from the constructor, draws the view without folding in new readings and
    // leaves the needles where they are.
    if (!initial)
        talmo::panel::foldReadings(meterState, talmo::panel::takeReadings(processor.meters), now);

    const auto p = processor.snapshot();
    const auto view = talmo::panel::meterView(meterState, p, previewLevels, now);

    if (!initial)
        for (size_t k = 0; k < vuNeedles.size(); ++k)
            if (std::abs(view.vuDb[k] - vuNeedles[k]->value) > kNeedleStep)
            {
                vuNeedles[k]->value = view.vuDb[k];
                vuNeedles[k]->repaint();
            }

    for (size_t k = 0; k < clipLeds.size(); ++k)
        setLed(clipLeds[k], view.clip[k]);
    setLed(summedLed, view.summed);

    // The readout is text, so it is compared as shown: a change in load that gives the same text
    // and colour state costs no repaint.
    if (view.loadText != loadReadout->text || view.loadHot != loadReadout->hot)
    {
        loadReadout->text = view.loadText;
        loadReadout->hot = view.loadHot;
        loadReadout->repaint();
    }
    setLed(loadLed, view.lamp);
    for (size_t i = 0; i < ringLeds.size(); ++i)
        setLed(ringLeds[i], view.ring[i]);
    setLed(odLed, view.odLed);
    setLed(dirtLed, view.dirtLed);
    setLed(limLed, view.limLed);

    // The flash washes the main screen too, so a fading flash repaints it as it does the scopes.
    if (std::abs(view.playhead - mainDisplay->playhead) > kPlayheadStep
        || std::abs(view.flash - mainDisplay->flash) > kFlashStep)
    {
        mainDisplay->playhead = view.playhead;
        mainDisplay->flash = view.flash;
        mainDisplay->repaint();
    }
    // The scopes hold their own copies of the flash, since the main screen may have been repainted
    // for its playhead alone.
    for (auto* scope : scopes)
        if (std::abs(scope->flash - view.flash) > kFlashStep)
        {
            scope->flash = view.flash;
            scope->repaint();
        }
}

//==============================================================================
float TalmoPanel::eqResponseDb(double hz)
{
    std::array<float, 4> gains {};
    for (size_t b = 0; b < gains.size(); ++b)
        gains[b] = eqRaw[b] != nullptr ? eqRaw[b]->load(std::memory_order_relaxed) : 0.0f;
    // The response is rebuilt when a gain differs from the last set, or on first use. Further
    // frequencies with the same gains go straight to db().
    if (!eqResponse || gains != eqGains)
    {
        // Stored first, because the response is built from this array.
        eqGains = gains;
        eqResponse.emplace(eqGains.data());
    }
    return eqResponse->db(hz);
}

void TalmoPanel::setBand(int band, float gainDb)
{
    // Band numbers outside the four bands are dropped.
    if (band < 0 || band >= 4)
        return;
    // The display speaks in decibels and the host in 0 to 1. The gesture around this call comes
    // from onBandGesture.
    if (auto* param = processor.apvts.getParameter(kEqBandIds[band]))
        param->setValueNotifyingHost(param->convertTo0to1(gainDb));
}

//==============================================================================
void TalmoPanel::stepPreset(int step)
{
    // The order matters: notices go first so the new preset's lines can show, computePreview then
    // ends the old match and fills the scratch buffers, and matchLoudness measures the new sound
    // from them.
    notice.clear();
    referenceMatch.notice().dismiss();
    talmo::panel::stepPreset(processor.presetManager, step);
    computePreview();
    matchLoudness();
}

void TalmoPanel::afterEdit()
{
    // Undo, redo and A/B swaps end here. Unlike a preset step, they are not followed by a new
    // loudness match.
    notice.clear();
    referenceMatch.notice().dismiss();
    computePreview();
}

bool TalmoPanel::keyPressed(const juce::KeyPress& key)
{
    using talmo::panel::KeyCommand;
    // While a text field has the focus, its letters must not act as shortcuts.
    if (talmo::panel::textFieldHasFocus())
        return false;
    // The reference match has first call on the key, before the panel's own commands.
    if (referenceMatch.keyPressed(key))
        return true;
    auto& history = processor.history;
    // Commands that break have changed the sound and go on to afterEdit; those that return look
    // after their own display. An unknown key returns false so that it can travel on to others.
    switch (talmo::panel::commandFor(key))
    {
        case KeyCommand::none: return false;
        case KeyCommand::undo: history.undo(); break;
        case KeyCommand::redo: history.redo(); break;
        case KeyCommand::swapAb: history.swapAb(); break;
        case KeyCommand::audition:
            if (mainDisplay->onClick)
                mainDisplay->onClick();
            return true;
        case KeyCommand::previousPreset: stepPreset(-1); return true;
        case KeyCommand::nextPreset: stepPreset(+1); return true;
        case KeyCommand::save: openSaveDialog(); return true;
    }
    afterEdit();
    return true;
}

void TalmoPanel::showBrowser(int menu)
{
    // Indexed by the menu number, so the order has to be that of the display, factory, user and
    // load menus.
    talmo::ui::HotSpot* anchors[] = { presetSpot, factorySpot, userSpot, loadSpot };
    if (menu < displayMenu || menu > loadMenu)
        return;
    reloadBank();
    auto m = talmo::panel::browserMenu(processor.presetManager, menu);
    m.setLookAndFeel(&lookAndFeel);
    // Lets the destructor know that a menu still uses the panel's look-and-feel. It is cleared
    // when the menu's callback runs.
    menuShowing = true;
    m.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(anchors[menu]),
                    [safe = juce::Component::SafePointer<TalmoPanel>(this)](int result) {
                        if (safe == nullptr)
                            return;
                        talmo::panel::repaintUnderOnceGone(safe->getTopLevelComponent()->getScreenBounds());
                        safe->menuShowing = false;
                        safe->menuChosen(result);
                    });
}

void TalmoPanel::menuChosen(int result)
{
    auto& presets = processor.presetManager;
    // Result 0 means the menu was closed without a choice, so a notice stays up to be read.
    if (result != 0 && notice.showing())
    {
        notice.clear();
        showPresetLines();
    }
    if (result != 0)
        referenceMatch.notice().dismiss();
    // The outcome lists the follow-up work that needs the panel, such as choosers, dialogs and the
    // preview. Its parts are tested one by one, so more than one may apply.
    const auto outcome = talmo::panel::applyMenuResult(presets, result);
    if (outcome.fileCommand != 0)
        talmo::panel::launchFileCommand(outcome.fileCommand, presets, fileChooser, *this,
                                        [safe = juce::Component::SafePointer<TalmoPanel>(this)] {
                                            // The file command finishes later, possibly after the
                                            // panel has closed, hence the guarded pointer.
                                            if (safe != nullptr)
                                                safe->computePreview();
                                        });
    if (outcome.openFolder)
        talmo::panel::openFolder(PresetManager::presetFolder());
    if (outcome.askToDelete)
        askToDeleteCurrent();
    if (outcome.exportKick)
        talmo::panel::launchKickExport(presets, kickFileCache, fileChooser, *this);
    if (outcome.matchKick)
        referenceMatch.choose(fileChooser, *this);
    if (outcome.preview)
        computePreview();
}

void TalmoPanel::filesDropped(const juce::StringArray& files, int x, int y)
{
    // Files count only when dropped on the main display while it is showing; with the browser over
    // it they are ignored.
    if (!mainDisplay->isVisible() || !mainDisplay->getBounds().contains(x, y))
        return;
    referenceMatch.dropped(files);
    // Ticked at once so that the lines drawn next reflect the drop without waiting for the timer.
    referenceMatch.tick(nowMs());
    showPresetLines();
}

void TalmoPanel::buildPresetBrowser()
{
    browserScreen = &own(std::make_unique<talmo::panel::BrowserScreen>(processor.presetManager, browserSettings));
    // It takes the main display's exact place, and opening or closing it swaps which of the two is
    // visible.
    browserScreen->setBounds(cover(layout::mainDisplay));
    browserScreen->setVisible(false);
    browserScreen->onLoad = [this](int program) { auditionProgram(program); };
    browserScreen->onClose = [this] { closePresetBrowser(); };
    browserScreen->onMatchChanged = [this](bool on) {
        if (on)
            matchLoudness();
        else
            endMatch();
    };
    browserSettings.read();
}

void TalmoPanel::openPresetBrowser(bool userBank)
{
    reloadBank();
    browserScreen->open(userBank);
    mainDisplay->setVisible(false); // covered: its playhead and flashes cost nothing while the list is up
}

void TalmoPanel::closePresetBrowser()
{
    browserScreen->setVisible(false);
    mainDisplay->setVisible(true);
}

void TalmoPanel::auditionProgram(int program)
{
    // Turns a program number into the menu id for it, so program kNumFactory + 5 becomes
    // userItemBase + 5. Loading then takes the same path as a menu choice, notices and preview
    // included.
    const int item = program < PresetManager::kNumFactory
                         ? talmo::panel::factoryItemBase + program
                         : talmo::panel::userItemBase + program - PresetManager::kNumFactory;
    menuChosen(item);
    // Matched after the load has been previewed and before the hit is requested, so that the hit
    // is heard at the matched level.
    matchLoudness();
    processor.triggerRequested.store(true);
}

void TalmoPanel::matchLoudness()
{
    // Works from the buffers of the last preview, so the sound to be matched must have been
    // previewed first.
    if (audition.matchPreview(previewScratch))
        showPresetLines();
}

void TalmoPanel::endMatch()
{
    if (audition.end())
        showPresetLines();
}

void TalmoPanel::askToDeleteCurrent()
{
    // The delete and save dialogs share this pointer, which empties itself when the dialog is
    // deleted, so one cannot open over the other.
    if (openDialog != nullptr)
        return;
    const juce::Component::SafePointer<TalmoPanel> safe(this);
    openDialog = talmo::panel::askToDeleteCurrent(processor.presetManager, lookAndFeel, *this, [safe] {
        if (safe == nullptr)
            return;
        if (!talmo::panel::deleteCurrentUserPreset(safe->processor.presetManager))
            safe->showFailure(talmo::panel::kDeleteFailed);
        // Runs after a failure too; the notice was set before it and outranks the preset lines, so
        // it stays on show.
        safe->computePreview();
    });
}

void TalmoPanel::openSaveDialog(const std::optional<talmo::panel::SaveChoice>& retry)
{
    if (openDialog != nullptr)
        return; // one at a time
    reloadBank();
    const juce::Component::SafePointer<TalmoPanel> safe(this);
    const auto afterConfirm = [safe](bool stored, const talmo::panel::SaveChoice& choice) {
        if (safe == nullptr)
            return;
        if (stored)
        {
            safe->notice.clear();
            // The stored sound is now the slot's own, so the preset lines and the edited mark are
            // worked out again.
            safe->computePreview();
            return;
        }
        safe->showFailure(talmo::panel::kSaveFailed);
        // This dialog is deleted once its callback returns; the next one keeps what was typed for another try.
        juce::MessageManager::callAsync([safe, choice] {
            if (safe != nullptr)
                safe->openSaveDialog(choice);
        });
    };
    openDialog = talmo::panel::showSaveDialog(processor.presetManager, lookAndFeel, *this, afterConfirm, retry);
}

} // namespace talmo::panel
