#include "PluginEditor.h"

#include "PluginProcessor.h"

TalmoPanel::TalmoPanel(TalmoAudioProcessor& p) : processor(p)
{
}

void TalmoPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff101014));
}

TalmoAudioProcessorEditor::TalmoAudioProcessorEditor(TalmoAudioProcessor& p) : juce::AudioProcessorEditor(p), panel(p)
{
    addAndMakeVisible(panel);
    setResizable(true, true);
    setResizeLimits(TalmoPanel::kWidth / 2, TalmoPanel::kHeight / 2, TalmoPanel::kWidth * 2, TalmoPanel::kHeight * 2);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio(static_cast<double>(TalmoPanel::kWidth) / TalmoPanel::kHeight);

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const juce::Rectangle<int> area = display != nullptr ? display->userArea : juce::Rectangle<int>();
    const double s = initialScale(display != nullptr ? &area : nullptr);
    setSize(static_cast<int>(TalmoPanel::kWidth * s), static_cast<int>(TalmoPanel::kHeight * s));
}

double TalmoAudioProcessorEditor::initialScale(const juce::Rectangle<int>* userArea)
{
    if (userArea == nullptr)
        return 1.0;
    const double s = std::min((userArea->getWidth() - 40.0) / TalmoPanel::kWidth,
                              (userArea->getHeight() - 120.0) / TalmoPanel::kHeight);
    return juce::jlimit(0.5, 1.0, s);
}

void TalmoAudioProcessorEditor::resized()
{
    const float s = static_cast<float>(getWidth()) / TalmoPanel::kWidth;
    panel.setBounds(0, 0, TalmoPanel::kWidth, TalmoPanel::kHeight);
    panel.setTransform(juce::AffineTransform::scale(s));
}
