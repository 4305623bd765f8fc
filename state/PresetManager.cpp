/*
 * Moves sounds between three places: the live parameters, the slots in memory and the bank file.
 * Loading runs from selectProgram through apply to the parameters; storing takes a snapshot and
 * hands it to changeBank, which storing, deleting and saving all share. Each change starts from a
 * fresh read of the file, and adopt then replaces the slots in memory. A slot counts as empty when
 * its values map is empty, whatever its name.
 */
#include "PresetManager.h"

#include "EditHistory.h"
#include "FactoryPresets.h"
#include "LetterFold.h"
#include "ParamTable.h"

#include <cmath>

namespace
{
juce::String paddedNumber(int n)
{
    return juce::String(n).paddedLeft('0', 3);
}
} // namespace

PresetManager::PresetManager(juce::AudioProcessorValueTreeState& tree, juce::File folder)
    : apvts(tree), factoryPresets(talmo::buildFactoryPresets()), presetFolderPath(std::move(folder)),
      bankFile(presetFolderPath)
{
    // Null entries are kept, so params can be indexed by the same row as the table.
    for (const auto& row : talmo::allParams())
        params.push_back(apvts.getParameter(row.id));

    userSlots = readBankFile();
}

juce::File PresetManager::presetFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                      .getChildFile("QuenvoAudio")
                      .getChildFile("TALMO");
    folder.createDirectory(); // also creates the parent
    return folder;
}

void PresetManager::apply(const Values& values)
{
    // Stays open until the return, so the gestures of all rows fall inside one group; a call from
    // selectProgram opens it within that method's own.
    const talmo::EditHistory::Group load(history);
    const auto& table = talmo::allParams();
    for (size_t row = 0; row < table.size(); ++row)
    {
        auto* param = params[row];
        if (param == nullptr)
            continue;
        float v = table[row].defaultValue;
        const auto it = values.find(table[row].id);
        // A NaN or infinity in the map is passed over and the row gets its table default, just as
        // if the ID were missing.
        if (it != values.end() && std::isfinite(it->second))
            v = it->second;
        param->beginChangeGesture();
        param->setValueNotifyingHost(param->convertTo0to1(v));
        param->endChangeGesture();
    }
}

PresetManager::Values PresetManager::snapshot() const
{
    Values values;
    const auto& table = talmo::allParams();
    for (size_t row = 0; row < table.size(); ++row)
        if (const auto* param = params[row])
            values[table[row].id] = param->convertFrom0to1(param->getValue());
    return values;
}

talmo::PresetData PresetManager::emptyUser(int slot)
{
    talmo::PresetData p;
    p.category = "USER";
    p.name = ("EMPTY " + paddedNumber(slot + 1)).toStdString();
    p.isUser = true;
    return p;
}

juce::String PresetManager::nameCharacters(const juce::String& text)
{
    // Folding has to come before the filter, which would otherwise drop accented letters: "Bän 1!"
    // becomes "BAN 1", losing only the exclamation mark.
    return talmo::foldToBaseLetters(text).toUpperCase().retainCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.#+");
}

juce::String PresetManager::cleanName(const juce::String& text, int slot)
{
    const auto kept = nameCharacters(text.trim());
    // Tested after filtering, so text made only of dropped characters also gets the default: "!!!"
    // for slot 4 gives "MY KICK 005".
    if (kept.isEmpty())
        return "MY KICK " + paddedNumber(slot + 1);
    return kept.substring(0, kMaxNameChars);
}

bool PresetManager::storeUser(int slot, const juce::String& text)
{
    slot = juce::jlimit(0, kNumUserSlots - 1, slot);
    // The sound is captured before the bank is locked and read, so the edit is a single
    // assignment.
    const talmo::PresetData stored { "USER", cleanName(text, slot).toStdString(), snapshot(), true };
    if (!changeBank([&](Slots& slots) { slots[static_cast<size_t>(slot)] = stored; }))
        return false;
    // Moved only after a successful write; slot 3 becomes program 103.
    currentIndex = slot + kNumFactory;
    return true;
}

bool PresetManager::deleteUser(int slot)
{
    slot = juce::jlimit(0, kNumUserSlots - 1, slot);
    return changeBank([slot](Slots& slots) { slots[static_cast<size_t>(slot)] = emptyUser(slot); });
}

bool PresetManager::changeBank(const std::function<void(Slots&)>& edit)
{
    // Held until the return, across both the read and the write, so that no other instance's
    // change can land between them and be overwritten.
    const auto lock = bankFile.lock();
    if (!lock.held())
        return false;
    auto read = readBankFile();
    // The edit works on a copy, because the slots as read are what memory takes when the write
    // fails.
    auto changed = read;
    edit(changed);
    const bool written = bankFile.write(*bankXml(changed));
    adopt(std::move(written ? changed : read));
    return written;
}

void PresetManager::reloadBank()
{
    adopt(readBankFile()); // a write replaces the file whole, so a read needs no lock
}

PresetManager::Slots PresetManager::readBankFile()
{
    Slots slots;
    slots.reserve(kNumUserSlots);
    // Every slot starts as a named empty one, so the vector has its full size even without a file,
    // and slots the file leaves out stay empty.
    for (int slot = 0; slot < kNumUserSlots; ++slot)
        slots.push_back(emptyUser(slot));
    if (const auto root = bankFile.read())
        readBank(slots, root->getFirstChildElement());
    return slots;
}

void PresetManager::adopt(Slots slots)
{
    // Replaced before the check below, since program() looks in userSlots: with program 105
    // selected and slot 5 now empty, the selection becomes 0.
    userSlots = std::move(slots);
    // As after deleteUser: the sound stays, only the selection falls back.
    if (currentIndex >= kNumFactory && program(currentIndex).values.empty())
        currentIndex = 0;
}

int PresetManager::firstEmptySlot() const
{
    return firstEmptySlot(userSlots);
}

int PresetManager::firstEmptySlot(const Slots& slots)
{
    for (int slot = 0; slot < kNumUserSlots; ++slot)
        if (slots[static_cast<size_t>(slot)].values.empty())
            return slot;
    // A full bank gives the last slot rather than an error, so the result is always a valid index
    // but does not prove the slot is free.
    return kNumUserSlots - 1;
}

const talmo::PresetData& PresetManager::program(int index) const
{
    const int k = juce::jlimit(0, kNumPrograms - 1, index);
    if (k >= kNumFactory)
        return userSlots[static_cast<size_t>(k - kNumFactory)];
    return factoryPresets[static_cast<size_t>(k)];
}

void PresetManager::selectProgram(int index)
{
    const talmo::EditHistory::Group load(history); // opened before the index changes: the step holds it
    const int k = juce::jlimit(0, kNumPrograms - 1, index);
    const auto& p = program(k);
    // Returns before the index or any parameter changes. Applying an empty map instead would set
    // every parameter to its default.
    if (k >= kNumFactory && p.values.empty())
        return;
    currentIndex = k;
    apply(p.values);
}

bool PresetManager::saveUserBank()
{
    const auto whole = userSlots;
    // The edit ignores the slots just read and puts the ones from memory in their place, so
    // changes other instances wrote are replaced too.
    return changeBank([&whole](Slots& slots) { slots = whole; });
}
