#pragma once

// The two sounds of the A/B comparison: the live parameters are the active one, the other is kept here.

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace talmo
{

/** A sound kept aside: every parameter's plain value by table row, and the program it was made from. */
struct StoredSound
{
    std::vector<float> values;
    int program = 0;

    bool operator==(const StoredSound& other) const { return values == other.values && program == other.program; }
    bool operator!=(const StoredSound& other) const { return !(*this == other); }
};

struct AbSounds
{
    bool bActive = false;
    std::optional<StoredSound> other; // none until the first swap or copy

    char activeLetter() const { return bActive ? 'B' : 'A'; }
    char otherLetter() const { return bActive ? 'A' : 'B'; }

    bool operator==(const AbSounds& o) const { return bActive == o.bActive && other == o.other; }
    bool operator!=(const AbSounds& o) const { return !(*this == o); }

    /** Adds the pair as a child of a saved state's root, unless it is as a state without one reads. */
    void writeTo(juce::XmlElement& root) const;

    /** The pair a saved state's root holds (none: A active, no other sound), with its child removed from the
        root. The other sound's values come by parameter ID: one the state lacks takes its table default,
        one that is no finite number too, and each is limited to its parameter's range. */
    static AbSounds takeFrom(juce::XmlElement& root, int maxProgram);
};

} // namespace talmo
