/*
 * Builds the confirmation for deleting the current user preset and passes the answer to the
 * caller's callback; the deletion itself is the callback's work.
 */
#include "DeleteDialog.h"

#include "PresetBrowser.h"

namespace talmo::panel
{

PanelDialog* askToDeleteCurrent(const PresetManager& presets, juce::LookAndFeel& lookAndFeel,
                                juce::Component& associated, std::function<void()> onDelete)
{
    const int index = presets.currentIndex;
    if (index < PresetManager::kNumFactory || index >= PresetManager::kNumPrograms)
        return nullptr;
    const auto slotText = numberLabel(index - PresetManager::kNumFactory) + " - "
                          + juce::String::fromUTF8(presets.program(index).name.c_str());
    const auto message = "Delete " + slotText + " from the user bank?\nThen factory preset " + numberLabel(0) + " is loaded.";

    auto* dialog = new PanelDialog(kDeleteDialogTitle, message, lookAndFeel, &associated, kDeleteResult);
    dialog->addDialogButton("DELETE", kDeleteResult);
    dialog->addDialogButton("CANCEL", 0);
    juce::Component::SafePointer<juce::Component> owner(&associated);
    // The answer comes later, so the conditions are tested again: the owner may be gone, or
    // another program current. The slot number is copied, but presets is held by reference and
    // must outlive the dialog.
    dialog->show([&presets, index, owner, onDelete = std::move(onDelete)](int result) {
        if (result == kDeleteResult && owner != nullptr && presets.currentIndex == index && onDelete)
            onDelete();
    });
    return dialog;
}

} // namespace talmo::panel
