#include "SaveDialog.h"

#include "PresetBrowser.h"

namespace talmo::panel
{

namespace
{
constexpr int kSaveResult = 1;
constexpr int kCancelResult = 0;
} // namespace

int defaultSaveSlot(const PresetManager& presets)
{
    if (presets.currentIndex < PresetManager::kNumFactory)
        return presets.firstEmptySlot();
    return juce::jlimit(0, PresetManager::kNumUserSlots - 1, presets.currentIndex - PresetManager::kNumFactory);
}

std::unique_ptr<juce::AlertWindow> makeSaveDialog(const PresetManager& presets, juce::LookAndFeel& lookAndFeel,
                                                  juce::Component* associated, const std::optional<SaveChoice>& start)
{
    auto dialog = std::make_unique<juce::AlertWindow>(kSaveDialogTitle, "Name and user slot for the current sound:",
                                                      juce::MessageBoxIconType::NoIcon, associated);
    dialog->setLookAndFeel(&lookAndFeel);

    const auto& current = presets.program(presets.currentIndex);
    dialog->addTextEditor("name", start ? start->name : juce::String::fromUTF8(current.name.c_str()), "Name");

    juce::StringArray slots;
    for (int s = 0; s < PresetManager::kNumUserSlots; ++s)
    {
        const auto& slot = presets.userSlots[static_cast<size_t>(s)];
        slots.add(numberLabel(s) + "  "
                  + (slot.values.empty() ? juce::String("(empty)") : juce::String::fromUTF8(slot.name.c_str())));
    }
    dialog->addComboBox("slot", slots, "User slot");
    if (auto* box = dialog->getComboBoxComponent("slot"))
    {
        box->setLookAndFeel(&lookAndFeel); // reaches the slot list it pops up
        box->setSelectedItemIndex(start ? start->slot : defaultSaveSlot(presets), juce::dontSendNotification);
    }

    dialog->addButton("SAVE", kSaveResult, juce::KeyPress(juce::KeyPress::returnKey));
    dialog->addButton("CANCEL", kCancelResult, juce::KeyPress(juce::KeyPress::escapeKey));
    return dialog;
}

SaveChoice choiceOf(juce::AlertWindow& dialog)
{
    const auto* box = dialog.getComboBoxComponent("slot");
    return { dialog.getTextEditorContents("name"),
             juce::jlimit(0, PresetManager::kNumUserSlots - 1, box != nullptr ? box->getSelectedItemIndex() : 0) };
}

bool confirmSave(PresetManager& presets, juce::AlertWindow& dialog)
{
    const auto choice = choiceOf(dialog);
    return presets.storeUser(choice.slot, choice.name);
}

juce::AlertWindow* showSaveDialog(PresetManager& presets, juce::LookAndFeel& lookAndFeel, juce::Component& associated,
                                  std::function<void(bool stored, const SaveChoice& choice)> afterConfirm,
                                  const std::optional<SaveChoice>& start)
{
    auto* dialog = makeSaveDialog(presets, lookAndFeel, &associated, start).release();
    juce::Component::SafePointer<juce::Component> owner(&associated);
    dialog->enterModalState(true,
                            juce::ModalCallbackFunction::create([&presets, dialog, owner, afterConfirm](int result) {
                                // The panel may have closed while the dialog was open: then nothing is stored.
                                if (result == kSaveResult && owner != nullptr)
                                {
                                    const bool stored = confirmSave(presets, *dialog);
                                    if (afterConfirm)
                                        afterConfirm(stored, choiceOf(*dialog));
                                }
                            }),
                            true);
    // Typing goes straight into the name, replacing it.
    if (auto* name = dialog->getTextEditor("name"))
    {
        name->grabKeyboardFocus();
        name->selectAll();
    }
    return dialog;
}

} // namespace talmo::panel
