#pragma once

// What a plug-in wrapper whose host hands it no MIDI controllers (VST3) asks the processor about them.

#include <cstdint>

namespace talmo
{

/** A VST3 host asks the plug-in which parameter each controller drives and sends a controller's values as
    changes of that parameter, at their offsets. The wrapper answers with an identifier of its own for each
    controller the processor reads, outside the parameters it lists, and turns the changes of those
    identifiers back into controller messages for the processor's MIDI. */
class HostControllers
{
public:
    virtual ~HostControllers() = default;

    /** Whether a controller (0-127, on any channel) reaches the processor now. Any thread; no allocation, no lock. */
    virtual bool readsController(int controller) const = 0;

    /** A count that moves whenever readsController's answers may have changed. Any thread. When it moves, the
        processor gives its listeners a change notice on the message thread, on which the wrapper asks its host
        to read the answers again. */
    virtual uint32_t controllerChanges() const = 0;
};

} // namespace talmo
