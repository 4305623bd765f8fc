/*
 * Exports the current sound by running a render and a save chooser side by side. launchKickExport
 * starts the render first, so that it proceeds while the user picks a place. The chooser's
 * callback then passes the copy to the cache, which runs it at once or when the render ends.
 */
#include "ui/panel/KickExport.h"

#include "ui/panel/KickRender.h"

namespace talmo::panel
{

namespace
{
constexpr const char* kWavExtension = ".wav";
constexpr int kSaveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting;
} // namespace

juce::File suggestedKickFile(const PresetManager& presets)
{
    auto folder = juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    if (!folder.isDirectory())
        folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    return folder.getChildFile(kickFileName(presetName(presets)));
}

bool writeKickFile(const juce::File& rendered, const juce::File& chosen, const fileactions::MessageSink& sink)
{
    if (chosen == juce::File())
        return false;
    if (!rendered.existsAsFile())
    {
        sink(kKickRenderError);
        return false;
    }
    // The extension is appended, not swapped: "kick.aif" becomes "kick.aif.wav", while "kick.WAV"
    // is kept because the test ignores case.
    const auto target = chosen.hasFileExtension(kWavExtension)
                            ? chosen
                            : chosen.getSiblingFile(chosen.getFileName() + kWavExtension);
    juce::MemoryBlock bytes;
    // The rendered file is read whole before the target is touched, so a failed read leaves an
    // existing target as it was.
    if (!rendered.loadFileAsData(bytes) || !target.replaceWithData(bytes.getData(), bytes.getSize()))
    {
        sink(fileactions::kWriteError);
        return false;
    }
    return true;
}

void launchKickExport(PresetManager& presets, KickFileCache& cache, std::unique_ptr<juce::FileChooser>& holder,
                      juce::Component& parent)
{
    cache.prepare(presets.snapshot(), presetName(presets));

    constexpr bool nativeWhereInstalled = true;
    constexpr bool packagesAreFiles = false;
    holder = std::make_unique<juce::FileChooser>("Export kick as WAV", suggestedKickFile(presets),
                                                 juce::String("*") + kWavExtension, nativeWhereInstalled,
                                                 packagesAreFiles, &parent);
    // The cache is captured by reference and must still exist when the user answers. The chosen
    // file is copied into the inner callback, which may run long after this one has returned.
    holder->launchAsync(kSaveFlags, [&cache](const juce::FileChooser& chooser) {
        const auto chosen = chooser.getResult();
        if (chosen == juce::File())
            return;
        cache.whenReady([chosen](const juce::File& rendered) {
            writeKickFile(rendered, chosen, fileactions::warningBox());
        });
    });

    // The framework's dialog made its parts' colours before it had a parent: made again from the parent's look.
    for (auto* child : parent.getChildren())
        if (dynamic_cast<juce::FileChooserDialogBox*>(child) != nullptr)
            child->sendLookAndFeelChange();
}

} // namespace talmo::panel
