#pragma once

// The editor at 1x in a window with a title bar, as the stand-alone app shows it, in front, driven with real
// keys and clicks (XTest) as a user does.

#include "DialogTestSupport.h"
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

class DesktopPanelFixture : public PanelFixture
{
protected:
    static constexpr int kLeft = 16, kTop = 16;
    static constexpr int kKeyIntervalMs = 20;

    void SetUp() override
    {
        PanelFixture::SetUp();
        if (!screen.ok())
            GTEST_SKIP() << "no X server with the XTest extension";
        editor->setSize(talmo::panel::TalmoPanel::kWidth, talmo::panel::TalmoPanel::kHeight);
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

    /** Real input, then the message loop until the condition holds (kAnswerWaitMs at most). */
    template <class Condition>
    bool after(const std::function<void()>& input, Condition condition)
    {
        input();
        return pumpUntil(condition);
    }

    /** Text typed at a person's pace, a key at a time. */
    void typeText(const juce::String& text)
    {
        for (const auto c : text)
        {
            screen.type(juce::String::charToString(c));
            pumpMessages(kKeyIntervalMs);
        }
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

    XScreen screen;
    std::unique_ptr<juce::DocumentWindow> window; // as the stand-alone app shows the editor
};

} // namespace talmo::test
