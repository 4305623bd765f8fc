/*
 * Opens the file dialog for a preset or bank command and runs the matching file action on the
 * result. chooserFor decides title, start, pattern and flags without opening anything;
 * launchFileCommand shows the dialog and returns at once, and the action follows in the callback.
 */
#include "FileChoosers.h"

namespace talmo::panel
{

namespace
{
constexpr int kOpenFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int kSaveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting;

const juce::String presetPattern = juce::String("*") + fileactions::kPresetExtension;
const juce::String bankPattern = juce::String("*") + fileactions::kBankExtension;
} // namespace

// Imports start in the folder itself, exports at a suggested file in save mode, which asks before
// overwriting. An empty result marks a command that is not about files.
std::optional<ChooserSpec> chooserFor(int command, const PresetManager& presets, const juce::File& folder)
{
    switch (command)
    {
        case importPresetCommand:
            return ChooserSpec { "Import TALMO preset", folder, presetPattern, kOpenFlags };
        case exportPresetCommand:
            return ChooserSpec { "Export TALMO preset", fileactions::suggestedPresetFile(presets, folder),
                                 presetPattern, kSaveFlags };
        case importBankCommand:
            return ChooserSpec { "Import TALMO user bank", folder, bankPattern, kOpenFlags };
        case exportBankCommand:
            return ChooserSpec { "Export TALMO user bank",
                                 folder.getChildFile(juce::String("TALMO user bank") + fileactions::kBankExtension),
                                 bankPattern, kSaveFlags };
        default:
            return std::nullopt;
    }
}

void launchFileCommand(int command, PresetManager& presets, std::unique_ptr<juce::FileChooser>& holder,
                       juce::Component& parent, std::function<void()> onChanged)
{
    auto folder = presets.folder();
    // Made before the dialog opens, so that it has an existing folder to start in.
    folder.createDirectory();
    const auto setup = chooserFor(command, presets, folder);
    if (!setup)
        return;

    constexpr bool nativeWhereInstalled = true;
    constexpr bool packagesAreFiles = false;
    // The holder belongs to the caller, since the chooser must live on after this function
    // returns. Assigning a new one destroys the chooser held before.
    holder = std::make_unique<juce::FileChooser>(setup->title, setup->start, setup->pattern, nativeWhereInstalled,
                                                 packagesAreFiles, &parent);
    // presets is captured by reference and has to outlive the dialog; the command and the callback
    // are copied.
    holder->launchAsync(setup->flags, [&presets, command, onChanged](const juce::FileChooser& chooser) {
        const auto file = chooser.getResult();
        const auto sink = fileactions::warningBox();
        bool changed = false;
        // Exports leave changed false, as they write a file and do not alter the bank, so
        // onChanged follows a successful import alone.
        switch (command)
        {
            case importPresetCommand: changed = fileactions::importPreset(presets, file, sink); break;
            case importBankCommand: changed = fileactions::importBank(presets, file, sink); break;
            case exportPresetCommand: fileactions::exportPreset(presets, file, sink); break;
            case exportBankCommand: fileactions::exportBank(presets, file, sink); break;
            default: break;
        }
        if (changed && onChanged)
            onChanged();
    });

    // The framework's dialog made its parts' colours before it had a parent: they are made again from
    // the parent's look-and-feel.
    for (auto* child : parent.getChildren())
        if (dynamic_cast<juce::FileChooserDialogBox*>(child) != nullptr)
            child->sendLookAndFeelChange();
}

} // namespace talmo::panel
