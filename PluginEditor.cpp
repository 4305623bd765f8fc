#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "ui/Colours.h"
#include "ui/PanelLayout.h"
#include "ui/ResizeGrip.h"
#include "ui/panel/PanelTips.h"

#include <cmath>

using talmo::panel::TalmoPanel;

namespace layout = talmo::ui::layout;

TalmoAudioProcessorEditor::TalmoAudioProcessorEditor(TalmoAudioProcessor& p)
    : juce::AudioProcessorEditor(p), owner(p), panel(p)
{
    const float closedAt = p.editorScale; // read before the size limits resize the editor
    const auto& sizing = layout::editor;
    addAndMakeVisible(panel);
    setResizable(true, false);
    setResizeLimits(juce::roundToInt(TalmoPanel::kWidth * sizing.smallestScale),
                    juce::roundToInt(TalmoPanel::kHeight * sizing.smallestScale),
                    juce::roundToInt(TalmoPanel::kWidth * sizing.largestScale),
                    juce::roundToInt(TalmoPanel::kHeight * sizing.largestScale));
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio(static_cast<double>(TalmoPanel::kWidth) / TalmoPanel::kHeight);
    grip = std::make_unique<talmo::ui::ResizeGrip>(this, getConstrainer());
    addAndMakeVisible(*grip);
    grip->setAlwaysOnTop(true);
    panel.tooltips().add(grip.get(), talmo::panel::kResizeGripTip);

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const juce::Rectangle<int> area = display != nullptr ? display->userArea : juce::Rectangle<int>();
    const double s = closedAt > 0.0f ? static_cast<double>(closedAt) : initialScale(display != nullptr ? &area : nullptr);
    setSize(static_cast<int>(TalmoPanel::kWidth * s), static_cast<int>(TalmoPanel::kHeight * s));
    resized(); // also when the size limits already gave this size

    // The panel's keys reach it from the window, whatever part of it has the focus, unless that part uses them.
    addMouseListener(&focusOnClick, true);
    windowKeys.follow();
}

TalmoAudioProcessorEditor::~TalmoAudioProcessorEditor()
{
    removeMouseListener(&focusOnClick);
}

double TalmoAudioProcessorEditor::initialScale(const juce::Rectangle<int>* userArea)
{
    if (userArea == nullptr)
        return 1.0;
    const auto& sizing = layout::editor;
    const double s = std::min(static_cast<double>(userArea->getWidth() - sizing.displayMarginX) / TalmoPanel::kWidth,
                              static_cast<double>(userArea->getHeight() - sizing.displayMarginY) / TalmoPanel::kHeight);
    return juce::jlimit(static_cast<double>(sizing.smallestInitialScale), static_cast<double>(sizing.largestInitialScale),
                        s);
}

void TalmoAudioProcessorEditor::setScaleFactor(float newScale)
{
    if (!std::isfinite(newScale))
        return;
    const auto& sizing = layout::editor;
    juce::AudioProcessorEditor::setScaleFactor(juce::jlimit(sizing.smallestScale, sizing.largestScale, newScale));
}

void TalmoAudioProcessorEditor::paint(juce::Graphics& g)
{
    // Only what the opaque panel leaves uncovered (a rounding strip at most): the framework does not leave
    // out a transformed child by itself.
    g.excludeClipRegion(panel.getBoundsInParent().reduced(1));
    g.fillAll(talmo::ui::col::editorBackground);
}

void TalmoAudioProcessorEditor::resized()
{
    const float s = static_cast<float>(getWidth()) / TalmoPanel::kWidth;
    owner.editorScale = s; // the next editor opens at this size
    panel.setBounds(0, 0, TalmoPanel::kWidth, TalmoPanel::kHeight);
    panel.setTransform(juce::AffineTransform::scale(s));
    if (grip != nullptr)
    {
        constexpr int side = talmo::ui::ResizeGrip::kSide;
        grip->setBounds(getWidth() - side, getHeight() - side, side, side);
    }
}
