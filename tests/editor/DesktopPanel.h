#pragma once

// The editor at 1x in a window with a title bar, as the stand-alone app shows it, in front, driven with real
// keys and clicks (XTest) as a user does.

#include "PanelTestSupport.h"
#include "XScreen.h"

#include <gtest/gtest.h>

#include <functional>

namespace talmo::test
{

/** The open pop-up menu window, if any. */
inline juce::Component* menuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

/** A child button of a dialog by its text. */
inline juce::Button* buttonOf(juce::Component& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

/** Pixels of an area whose colours differ between two pictures of it by more than a few levels. */
inline int differingPixels(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < std::min(a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < std::min(a.getWidth(), b.getWidth()); ++x)
        {
            const auto p = da.getPixelColour(x, y), q = db.getPixelColour(x, y);
            n += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen())
                         + std::abs(p.getBlue() - q.getBlue())
                     > 24
                     ? 1
                     : 0;
        }
    return n;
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

class DesktopPanelFixture : public PanelFixture
{
protected:
    static constexpr int kLeft = 16, kTop = 16;

    void SetUp() override
    {
        PanelFixture::SetUp();
        if (!screen.ok())
            GTEST_SKIP() << "no X server with the XTest extension";
        editor->setSize(TalmoPanel::kWidth, TalmoPanel::kHeight);
        window = std::make_unique<juce::DocumentWindow>("TALMO", juce::Colours::black, juce::DocumentWindow::allButtons);
        window->setContentNonOwned(editor.get(), true);
        window->setTopLeftPosition(kLeft, kTop);
        window->setVisible(true);
        window->toFront(true);
        pumpMessages(300);
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();
        window.reset();
        PanelFixture::TearDown();
    }

    /** Real input, then the message loop until the condition holds (a second at most). */
    template <class Condition>
    bool after(const std::function<void()>& input, Condition condition)
    {
        input();
        return pumpUntil(condition);
    }

    /** A click after the pointer has rested on the spot, held for a moment, as a menu needs to see it. */
    void restAndClick(juce::Point<int> at)
    {
        screen.moveTo(at);
        pumpMessages(150);
        screen.button(true);
        pumpMessages(60);
        screen.button(false);
    }

    /** The panel as it paints itself, in screen pixels of an area it covers. */
    juce::Image panelPicture(juce::Rectangle<int> screenArea)
    {
        return editor->createComponentSnapshot(editor->getLocalArea(nullptr, screenArea), true, 1.0f);
    }

    XScreen screen;
    std::unique_ptr<juce::DocumentWindow> window; // as the stand-alone app shows the editor
};

} // namespace talmo::test
