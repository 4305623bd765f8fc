/*
 * Builds the modal save dialog over the preset bank, runs it and stores the sound when SAVE is
 * chosen. The name goes through the same character rules when the field is filled and while the
 * user types. The chosen name and slot are read through choice(), which serves the placeholder,
 * the store and the final callback alike. showSaveDialog releases the dialog to its own modal life
 * and does the storing inside the result callback, where the dialog can still be read.
 */
#include "SaveDialog.h"

#include "PresetBrowser.h"

namespace talmo::panel
{

namespace
{
/** Lets into the name field only the characters a slot name keeps, as they will be stored, up to its length;
    no leading space. */
class NameFilter : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& typed) override
    {
        // Typed text replaces the selection, so it lands at the selection's start, wherever the
        // caret is.
        const auto selected = editor.getHighlightedRegion();
        const int at = selected.isEmpty() ? editor.getCaretPosition() : selected.getStart();
        auto kept = PresetManager::nameCharacters(typed);
        // Spaces are trimmed only at the start of the field; elsewhere they separate words.
        if (at == 0)
            kept = kept.trimStart();
        // Selected characters are about to go, so they count as room: in a full field with 3
        // selected, 3 new ones fit. The clamp below turns a negative room into an empty insertion.
        const int room = PresetManager::kMaxNameChars - (editor.getTotalNumChars() - selected.getLength());
        return kept.substring(0, std::max(0, room));
    }
};

// Applies the filter's rules to the starting text, which is put in before the filter is set.
juce::String fieldText(const juce::String& name)
{
    return PresetManager::nameCharacters(name).trimStart().substring(0, PresetManager::kMaxNameChars);
}
} // namespace

int defaultSaveSlot(const PresetManager& presets)
{
    if (presets.currentIndex < PresetManager::kNumFactory)
        return presets.firstEmptySlot();
    // User programs follow the factory ones, so program kNumFactory + 7 is user slot 7.
    return juce::jlimit(0, PresetManager::kNumUserSlots - 1, presets.currentIndex - PresetManager::kNumFactory);
}

SaveDialog::SaveDialog(const PresetManager& presets, juce::LookAndFeel& lookAndFeel, juce::Component* associated,
                       const std::optional<SaveChoice>& start)
    : PanelDialog(kSaveDialogTitle, "Name and user slot for the current sound:", lookAndFeel, associated, kSaveResult)
{
    const auto& current = presets.program(presets.currentIndex);
    addTextEditor("name", fieldText(start ? start->name : juce::String::fromUTF8(current.name.c_str())), "Name");
    nameField().setInputFilter(new NameFilter(), true);

    for (int s = 0; s < PresetManager::kNumUserSlots; ++s)
    {
        const auto& slot = presets.userSlots[static_cast<size_t>(s)];
        // Item ids start at 1 because a combo box uses 0 for "nothing selected".
        slots.addItem(numberLabel(s) + "  "
                          + (slot.values.empty() ? juce::String("(empty)") : juce::String::fromUTF8(slot.name.c_str())),
                      s + 1);
    }
    slots.setSelectedItemIndex(start ? start->slot : defaultSaveSlot(presets), juce::dontSendNotification);
    slots.setBounds(nameField().getBounds());
    slots.onChange = [this] { showDefaultName(); };
    addCustomComponent(&slots);
    // The selection was made silently and before onChange was set, so the first placeholder is
    // asked for here.
    showDefaultName();

    addDialogButton("SAVE", kSaveResult);
    addDialogButton("CANCEL", kCancelResult);
}

void SaveDialog::showDefaultName()
{
    // What an empty name is stored as.
    nameField().setTextToShowWhenEmpty(PresetManager::cleanName({}, choice().slot),
                                       findColour(juce::TextEditor::textColourId).withMultipliedAlpha(0.5f));
}

SaveChoice SaveDialog::choice() const
{
    // With nothing selected the index is -1, which the limit turns into slot 0.
    return { nameField().getText(), juce::jlimit(0, PresetManager::kNumUserSlots - 1, slots.getSelectedItemIndex()) };
}

std::unique_ptr<SaveDialog> makeSaveDialog(const PresetManager& presets, juce::LookAndFeel& lookAndFeel,
                                           juce::Component* associated, const std::optional<SaveChoice>& start)
{
    return std::make_unique<SaveDialog>(presets, lookAndFeel, associated, start);
}

bool confirmSave(PresetManager& presets, const SaveDialog& dialog)
{
    const auto choice = dialog.choice();
    return presets.storeUser(choice.slot, choice.name);
}

SaveDialog* showSaveDialog(PresetManager& presets, juce::LookAndFeel& lookAndFeel, juce::Component& associated,
                           std::function<void(bool stored, const SaveChoice& choice)> afterConfirm,
                           const std::optional<SaveChoice>& start)
{
    auto* dialog = makeSaveDialog(presets, lookAndFeel, &associated, start).release();
    juce::Component::SafePointer<juce::Component> owner(&associated);
    dialog->show([&presets, dialog, owner, afterConfirm](int result) {
        // The panel may have closed while the dialog was open: then nothing is stored.
        if (result == kSaveResult && owner != nullptr)
        {
            const bool stored = confirmSave(presets, *dialog);
            if (afterConfirm)
                afterConfirm(stored, dialog->choice());
        }
    });
    // Typing goes straight into the name, replacing it.
    dialog->nameField().grabKeyboardFocus();
    dialog->nameField().selectAll();
    return dialog;
}

} // namespace talmo::panel
