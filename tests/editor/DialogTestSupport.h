#pragma once

// Helpers of the tests that look at the panel and its dialogs: a dialog's button, pictures compared and kept
// as test artefacts.

#include "PanelTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::test
{

/** A child button of a dialog by its text. */
inline juce::Button* buttonOf(juce::Component& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

inline bool savePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

inline juce::File artefact(const juce::String& name)
{
    return juce::File(TALMO_ARTEFACT_DIR).getChildFile(name);
}

/** Pixels of a rectangle whose colours differ between two pictures by more than a few levels. */
inline int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = da.getPixelColour(x, y), q = db.getPixelColour(x, y);
            const int d = std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen())
                          + std::abs(p.getBlue() - q.getBlue());
            n += d > 24 ? 1 : 0;
        }
    return n;
}

} // namespace talmo::test
