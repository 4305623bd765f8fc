#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <set>

namespace talmo
{

/** The preset browser's own file "browser_favourites.xml" beside the user bank: the starred presets and the
    loudness-matched audition switch. Kept apart from the bank so that starring never rewrites a bank file.
    Each change, under the lock of the lock file beside it, reads the file again (another instance may have
    starred something), applies only itself and writes the file whole through a temporary file. A file that exists but cannot be read counts as no
    favourites and is moved aside, to a name not yet taken, before the next write. */
class BrowserSettings
{
public:
    static constexpr const char* kFileName = "browser_favourites.xml";
    static constexpr const char* kRootTag = "TalmoBrowser";
    static constexpr const char* kLockFileName = ".browser_favourites.xml.lock";

    /** A factory preset is starred by its name, so that a star survives a reordered library; a user preset by
        its slot. */
    struct Key
    {
        bool user = false;
        juce::String name; // factory presets
        int slot = -1;     // user slots, 0-based

        bool operator<(const Key& other) const;
        bool operator==(const Key& other) const;
    };

    explicit BrowserSettings(juce::File presetFolder);

    const juce::File& file() const { return settingsFile; }

    /** Reads the file; a missing, damaged or foreign file leaves no favourites and the switch off. */
    void read();

    bool isFavourite(const Key& key) const { return favourites.count(key) != 0; }
    const std::set<Key>& allFavourites() const { return favourites; }
    bool matchLoudness() const { return match; }

    /** Stars or unstars a preset in the file; false when the file was not written or its lock not had in time
        (memory then holds the change). */
    bool setFavourite(const Key& key, bool starred);

    /** Sets the audition switch in the file; false as for setFavourite. */
    bool setMatchLoudness(bool on);

private:
    bool change(const std::function<void()>& edit);
    bool write();

    juce::File settingsFile;
    std::set<Key> favourites;
    bool match = false;
    bool keepBeforeWrite = false;
};

} // namespace talmo
