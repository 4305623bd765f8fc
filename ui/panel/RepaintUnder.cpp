#include "RepaintUnder.h"

namespace talmo::panel
{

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
}

} // namespace talmo::panel
