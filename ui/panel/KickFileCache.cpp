#include "ui/panel/KickFileCache.h"

#include "PluginProcessor.h"
#include "ui/panel/KickRender.h"

#include <unistd.h>

namespace talmo::panel
{

namespace
{
juce::File processFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("TALMO-" + juce::String(static_cast<int>(getpid())));
}

juce::File newCacheFolder()
{
    static std::atomic<int> caches { 0 };
    return processFolder().getChildFile("kick-" + juce::String(++caches));
}
} // namespace

KickFileCache::KickFileCache() : ownFolder(newCacheFolder()) {}

KickFileCache::~KickFileCache()
{
    stopWorker();
    cancelPendingUpdate();
    ownFolder.deleteRecursively();
    const auto parent = ownFolder.getParentDirectory();
    if (parent.isDirectory() && parent.getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0)
        parent.deleteFile();
}

void KickFileCache::prepare(const PresetManager::Values& newValues, const juce::String& presetName)
{
    const bool sameSound = asked && newValues == values && presetName == name;
    const bool usable = !finished || (written && target.existsAsFile()); // in flight, or written and still there
    if (sameSound && usable)
        return;
    stopWorker();
    asked = true;
    values = newValues;
    name = presetName;
    target = ownFolder.getChildFile(juce::String(++renders)).getChildFile(kickFileName(name));
    finished = false;
    written = false;
    cancel = false;
    fresh = kickProcessor(values);

    worker = std::thread([this, processor = fresh.get(), file = target] {
        try
        {
            const auto wav = kickWav(*processor, &cancel);
            written = file.getParentDirectory().createDirectory().wasOk()
                      && file.replaceWithData(wav.getData(), wav.getSize());
        }
        catch (const std::exception&)
        {
            written = false;
        }
        finished = true;
        triggerAsyncUpdate();
    });
}

juce::File KickFileCache::ready() const
{
    return finished && written ? target : juce::File();
}

bool KickFileCache::settled() const
{
    return !asked || (finished && !worker.joinable());
}

void KickFileCache::whenReady(Ready done)
{
    if (settled())
        done(ready());
    else
        waiting.push_back(std::move(done));
}

void KickFileCache::handleAsyncUpdate()
{
    if (!finished)
        return; // a later render took the place of the one that signalled
    stopWorker();
    auto callbacks = std::move(waiting);
    waiting.clear();
    for (auto& done : callbacks)
        done(ready());
}

void KickFileCache::stopWorker()
{
    if (worker.joinable())
    {
        if (!finished)
            cancel = true;
        worker.join();
    }
    fresh.reset();
}

} // namespace talmo::panel
