#include "RepaintUnder.h"

namespace talmo::panel
{

namespace
{
// The window system can show a closed window a moment longer than the framework holds it: a repaint that
// comes first is drawn under it and lost, so the area is painted once more after this long.
constexpr int kLateRepaintMs = 100;

/** The areas to paint once more; one for the process, deleted with the framework. */
class LateRepaints : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~LateRepaints() override { clearSingletonInstance(); }

    void add(juce::Rectangle<int> area)
    {
        areas.add(area);
        startTimer(kLateRepaintMs);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(LateRepaints)

private:
    void timerCallback() override
    {
        stopTimer();
        const auto due = areas;
        areas.clear();
        for (const auto& area : due)
            repaintUnder(area);
    }

    juce::RectangleList<int> areas;
};

JUCE_IMPLEMENT_SINGLETON(LateRepaints)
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
    if (auto* late = LateRepaints::getInstance())
        late->add(screenArea);
}

} // namespace talmo::panel
