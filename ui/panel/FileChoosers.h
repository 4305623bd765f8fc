#pragma once

#include "state/FileActions.h"
#include "ui/panel/MenuIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** The file choosers of the load menu's file commands, and the thin callbacks that hand their result to the
    file actions. */
namespace talmo::panel
{

struct ChooserSpec
{
    juce::String title;
    juce::File start;
    juce::String pattern;
    int flags = 0; // juce::FileBrowserComponent::FileChooserFlags
};

/** Title, starting point, pattern and mode of a command's chooser in a preset folder; nothing for other IDs. */
std::optional<ChooserSpec> chooserFor(int command, const PresetManager& presets, const juce::File& folder);

/** Launches the command's asynchronous chooser into holder (replacing any chooser in flight). On its result
    the action runs with fileactions::warningBox() as sink; onChanged follows an import that changed the bank.
    The chooser is the desktop's own where one is installed; otherwise the framework's dialog opens inside
    parent, drawn in parent's look-and-feel. */
void launchFileCommand(int command, PresetManager& presets, std::unique_ptr<juce::FileChooser>& holder,
                       juce::Component& parent, std::function<void()> onChanged);

} // namespace talmo::panel
