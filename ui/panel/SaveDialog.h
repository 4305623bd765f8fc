#pragma once

#include "PanelDialog.h"
#include "SlotList.h"
#include "state/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The modal "SAVE USER PRESET" dialog: a name and one of the 100 user slots for the current sound. Return
    saves, Escape cancels; the name field takes only what a slot name keeps, up to its length, so the name
    typed is the name stored. */
namespace talmo::panel
{

inline constexpr const char* kSaveDialogTitle = "SAVE USER PRESET";
inline constexpr int kSaveResult = 1;
inline constexpr int kCancelResult = 0;

/** What the dialog is confirmed with: the name as typed and the slot chosen (limited to 0 ... 99, slot 0 when
    none is selected). */
struct SaveChoice
{
    juce::String name;
    int slot = 0;
};

/** The slot offered first: the current user slot, else the lowest empty one (99 when the bank is full). */
int defaultSaveSlot(const PresetManager& presets);

/** "name" editor, the slot list (ids 1 ... 100), SAVE (1) and CANCEL (0). It starts with the current
    program's name and defaultSaveSlot, or with an earlier choice to try again. */
class SaveDialog : public PanelDialog
{
public:
    SaveDialog(const PresetManager& presets, juce::LookAndFeel& lookAndFeel, juce::Component* associated,
               const std::optional<SaveChoice>& start);

    juce::TextEditor& nameField() const { return *getTextEditor("name"); }
    SlotList& slotList() { return slots; }
    SaveChoice choice() const;

private:
    void showDefaultName();

    SlotList slots { "User slot" };
};

std::unique_ptr<SaveDialog> makeSaveDialog(const PresetManager& presets, juce::LookAndFeel& lookAndFeel,
                                           juce::Component* associated,
                                           const std::optional<SaveChoice>& start = std::nullopt);

/** The confirm path: stores the current sound under the dialog's choice, which rewrites the bank file. False
    when the bank file was not written (nothing was stored). */
bool confirmSave(PresetManager& presets, const SaveDialog& dialog);

/** Shows the dialog modally and returns at once; once SAVE was chosen, afterConfirm learns whether the sound
    was stored and what was chosen. Any other way of closing it stores nothing. The dialog deletes itself
    when dismissed. */
SaveDialog* showSaveDialog(PresetManager& presets, juce::LookAndFeel& lookAndFeel, juce::Component& associated,
                           std::function<void(bool stored, const SaveChoice& choice)> afterConfirm,
                           const std::optional<SaveChoice>& start = std::nullopt);

} // namespace talmo::panel
