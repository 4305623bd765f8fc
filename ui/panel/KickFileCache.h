#pragma once

// The current kick's WAV file, rendered off the message thread into a temporary folder of this panel's own.

#include "state/PresetManager.h"

#include "ui/panel/RenderWorker.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TalmoAudioProcessor;

namespace talmo::panel
{

/** Removes the kick folders that processes which no longer run left in a temporary folder (they ended
    without closing their panels). The first cache of a process does this for the system's temporary folder. */
void removeFoldersOfEndedProcesses(const juce::File& temporary);

/** Keeps the file of the sound last asked for. A render takes tens of milliseconds, so it starts when the
    sound is asked for (a press on the main screen, a menu choice) and whoever needs the file takes it when it
    is written. Each render gets a folder of its own, so that a file handed to another application never
    changes under it. Message thread only, but for the worker it runs. */
class KickFileCache
{
public:
    using Ready = std::function<void(const juce::File& file)>;

    KickFileCache();
    ~KickFileCache();

    /** Starts rendering the sound into "<name>.wav", unless the latest file, in flight or written and still
        there, is of the same values and name. A render in flight for another sound is abandoned. */
    void prepare(const PresetManager::Values& values, const juce::String& presetName);

    /** The latest sound's file once written; a file that does not exist while it renders or when it failed. */
    juce::File ready() const;

    /** Calls done with the latest sound's file once written (one that does not exist when the render failed or
        nothing was asked for): at once when it is settled, else on the message thread when it is. */
    void whenReady(Ready done);

    /** system temporary folder / TALMO-<process id> / a folder per cache: removed with the cache, and the
        process's folder with the last cache in it. */
    const juce::File& folder() const { return ownFolder; }

private:
    void rendered();
    void stopWorker();

    juce::File ownFolder;
    int renders = 0;
    PresetManager::Values values;
    juce::String name;
    juce::File target;
    std::unique_ptr<TalmoAudioProcessor> fresh; // made and dropped on the message thread
    std::atomic<bool> written { false };
    bool asked = false;
    std::vector<Ready> waiting;
    RenderWorker worker { [this] { rendered(); } };

    JUCE_DECLARE_NON_COPYABLE(KickFileCache)
};

} // namespace talmo::panel
