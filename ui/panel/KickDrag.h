#pragma once

// Dragging the kick out of the main screen as a WAV file, to the desktop or a DAW.

#include "ui/panel/KickFileCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace talmo::panel
{

/** Listens to a component's mouse: a left press asks for the current kick's file (the press does whatever
    else it does, such as auditioning); moving past kDragThresholdPx while pressed starts an external drag of
    that file, as soon as it is written. */
class KickDrag : private juce::MouseListener
{
public:
    static constexpr int kDragThresholdPx = 6;

    using Prepare = std::function<void(KickFileCache& cache)>;
    using StartDrag = std::function<void(const juce::StringArray& files, juce::Component& source)>;

    KickDrag(juce::Component& source, KickFileCache& cache, Prepare prepare);
    ~KickDrag() override;

    /** Starts the drag; the framework's external file drag (XDND on X11) unless replaced. */
    StartDrag startDrag;

    /** True from the threshold until the file was handed over or the button released. */
    bool waitingForFile() const { return pending; }

private:
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void hand(const juce::File& file);

    juce::Component& source;
    KickFileCache& cache;
    Prepare prepare;
    bool armed = false;   // a left press that has not yet passed the threshold
    bool pending = false; // past the threshold, the file not yet handed over
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE(KickDrag)
};

} // namespace talmo::panel
