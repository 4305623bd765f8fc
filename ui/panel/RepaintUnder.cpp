#include "RepaintUnder.h"

namespace talmo::panel
{

namespace
{
// The window system can show a closed window a moment longer than the framework holds it: a repaint that
// comes first is drawn under it and lost, so the area is painted once more after this long.
constexpr int kLateRepaintMs = 100;
} // namespace

void repaintUnder(juce::Rectangle<int> screenArea)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isVisible())
        {
            const auto local = window->getLocalArea(nullptr, screenArea).getIntersection(window->getLocalBounds());
            if (!local.isEmpty())
                window->repaint(local);
        }
}

void repaintUnderOnceGone(juce::Rectangle<int> screenArea)
{
    juce::MessageManager::callAsync([screenArea] { repaintUnder(screenArea); });
    juce::Timer::callAfterDelay(kLateRepaintMs, [screenArea] { repaintUnder(screenArea); });
}

} // namespace talmo::panel
