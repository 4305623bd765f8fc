#pragma once

// The framework's event sources (the X connection, its message queue, which also carries the timers) watched
// from the host's GLib main loop, so that a plug-in UI the host otherwise serves only from its idle calls
// answers input and posted messages as they arrive.

#include <juce_events/juce_events.h>

#include <optional>

namespace talmo
{

/** While one exists, every file descriptor the framework's event loop waits on is watched from the default
    GLib main context, and its callback runs on the message thread as soon as it is readable. It does this only
    where that context is served by the message thread: GLib is in the process (found at run time; nothing is
    linked), and the context is owned by this thread or by none. Otherwise, or if the context turns out to be
    served by another thread, it does nothing and the host's idle calls go on serving the UI as before. One
    watch is shared by every instance that asks; construct and destroy on the message thread. */
class HostLoopDispatch
{
public:
    /** Nothing unless wanted: a host that runs the framework's loop itself, or serves its descriptors through
        a run loop of its own, needs no watch. */
    explicit HostLoopDispatch(bool wanted);
    ~HostLoopDispatch();

    /** Whether the framework's events are dispatched from the host's main loop. */
    bool active() const;

private:
    class Watch;
    std::optional<juce::SharedResourcePointer<Watch>> watch;

    JUCE_DECLARE_NON_COPYABLE(HostLoopDispatch)
};

} // namespace talmo
