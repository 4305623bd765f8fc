/*
 * Renders one kick at a time on a worker and hands the latest file to callbacks. prepare stops an
 * older render, picks a new target and starts the worker; whenReady queues callbacks while it
 * runs, and rendered empties that queue. The worker uses the processor, the file and the atomic
 * written flag, so it has to stop before the processor or the folder is removed.
 */
#include "ui/panel/KickFileCache.h"

#include "PluginProcessor.h"
#include "ui/panel/KickRender.h"

#include <mutex>

#include <unistd.h>

namespace talmo::panel
{

namespace
{
constexpr const char* kFolderPrefix = "TALMO-";

juce::File processFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile(kFolderPrefix + juce::String(static_cast<int>(getpid())));
}

juce::File newCacheFolder()
{
    static std::atomic<int> caches { 0 };
    return processFolder().getChildFile("kick-" + juce::String(++caches));
}
} // namespace

void removeFoldersOfEndedProcesses(const juce::File& temporary)
{
    const auto pattern = juce::String(kFolderPrefix) + "*";
    for (const auto& folder : temporary.findChildFiles(juce::File::findDirectories, false, pattern))
    {
        const auto pid = folder.getFileName().fromFirstOccurrenceOf(kFolderPrefix, false, false);
        // "TALMO-123" is removed when /proc/123 is absent, "TALMO-x" is left alone. containsOnly
        // is also true of an empty string, hence the second test.
        if (pid.containsOnly("0123456789") && pid.isNotEmpty() && !juce::File("/proc/" + pid).exists())
            folder.deleteRecursively();
    }
}

KickFileCache::KickFileCache() : ownFolder(newCacheFolder())
{
    static std::once_flag swept;
    std::call_once(swept, [] {
        removeFoldersOfEndedProcesses(juce::File::getSpecialLocation(juce::File::tempDirectory));
    });
}

KickFileCache::~KickFileCache()
{
    // Stopped before the deletion, as a render still at work could create its folder again.
    stopWorker();
    ownFolder.deleteRecursively();
    const auto parent = ownFolder.getParentDirectory();
    if (parent.isDirectory() && parent.getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0)
        parent.deleteFile();
}

void KickFileCache::prepare(const PresetManager::Values& newValues, const juce::String& presetName)
{
    const bool sameSound = asked && newValues == values && presetName == name;
    // A failed render leaves written false, so asking for the same sound again retries it.
    const bool usable = worker.running() || (written && target.existsAsFile()); // in flight, or still there
    if (sameSound && usable)
        return;
    stopWorker();
    asked = true;
    values = newValues;
    name = presetName;
    // The number makes the path new even for a repeated name: 1/NAME.wav, then 2/NAME.wav.
    target = ownFolder.getChildFile(juce::String(++renders)).getChildFile(kickFileName(name));
    written = false;
    fresh = kickProcessor(values);

    // The target is copied for the worker, but the processor is a raw pointer: fresh must stay
    // until the worker has stopped.
    worker.start([this, processor = fresh.get(), file = target](const std::atomic<bool>& cancel) {
        try
        {
            const auto wav = kickWav(*processor, &cancel);
            written = file.getParentDirectory().createDirectory().wasOk()
                      && file.replaceWithData(wav.getData(), wav.getSize());
        }
        catch (const std::exception&)
        {
            // A cancelled render ends here too, since kickWav throws on cancel.
            written = false;
        }
    });
}

juce::File KickFileCache::ready() const
{
    return !worker.running() && written ? target : juce::File();
}

void KickFileCache::whenReady(Ready done)
{
    if (worker.running())
        waiting.push_back(std::move(done));
    else
        done(ready());
}

void KickFileCache::rendered()
{
    fresh.reset();
    // Moved out before the loop, so that a callback may call whenReady without changing the vector
    // being walked.
    auto callbacks = std::move(waiting);
    waiting.clear();
    for (auto& done : callbacks)
        done(ready());
}

void KickFileCache::stopWorker()
{
    worker.stop();
    fresh.reset();
}

} // namespace talmo::panel
