#pragma once

#include "BankFile.h"
#include "PresetData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace talmo
{
class EditHistory;
}

/** Owner of the factory presets, the 100 user slots and the selected program, and the only bridge between
    preset values and the live parameters. Program index: 0-99 factory presets, 100-199 user slots 0-99.
    The bank file is shared with the user's other instances: every change of a slot reads it again, applies
    only that change and writes it at once, and the slots in memory are always those of the file as last read
    or written. Message thread only. */
class PresetManager
{
public:
    using Values = std::map<std::string, float>;
    using Slots = std::vector<talmo::PresetData>;

    static constexpr int kNumFactory = 100;
    static constexpr int kNumUserSlots = 100;
    static constexpr int kNumPrograms = kNumFactory + kNumUserSlots;
    static constexpr int kMaxNameChars = 24;

    /** Builds the factory list and 100 empty slots, then reads the bank file of the given preset folder. */
    PresetManager(juce::AudioProcessorValueTreeState& apvts, juce::File presetFolder);

    /** The user's application-data folder / "QuenvoAudio" / "TALMO"; created when missing (failure ignored). */
    static juce::File presetFolder();

    /** Sets every parameter, with host notification: from the map, else its table default. Entries that name no
        parameter are ignored; values are limited to the ranges; a value that is not finite counts as absent. */
    void apply(const Values& values);

    /** Every parameter's current plain value, keyed by ID. */
    Values snapshot() const;

    static talmo::PresetData emptyUser(int slot);

    /** The characters of text that a slot name keeps: upper case, accented letters folded to their base
        letters, only A-Z 0-9 space - _ . # +. Neither trimmed nor cut. */
    static juce::String nameCharacters(const juce::String& text);

    /** Trimmed nameCharacters, at most kMaxNameChars characters; "MY KICK nnn" when empty. */
    static juce::String cleanName(const juce::String& text, int slot);

    /** Stores the current sound in a slot (limited to 0..99) of the bank file and selects it. False when the
        bank file was not written: then the slot and the current program stay as they were. */
    bool storeUser(int slot, const juce::String& text);

    /** Empties a slot (limited to 0..99) of the bank file; the current program falls back to 0 if it was that
        slot, without touching the sound. False, changing nothing, when the bank file was not written. */
    bool deleteUser(int slot);

    /** The one way the bank changes: under the bank file's lock, reads the file, lets edit change the slots
        read and writes them. The slots in memory become those written, or those read when the write failed
        (the file is left as it was). False when the lock was not had in time or the file was not written. */
    bool changeBank(const std::function<void(Slots&)>& edit);

    /** Reads the bank file again, for slots that other instances changed. */
    void reloadBank();

    /** The lowest empty slot, or 99 when every slot is filled. */
    int firstEmptySlot() const;
    static int firstEmptySlot(const Slots& slots);

    /** The program at an index limited to 0..199. */
    const talmo::PresetData& program(int index) const;

    /** Selects and applies a program (index limited to 0..199); an empty user slot is refused. */
    void selectProgram(int index);

    /** Writes the slots in memory over the whole bank file, whatever it holds; false when not written. */
    bool saveUserBank();

    // The bank and value XML of the preset and bank files.
    static void writeValues(juce::XmlElement& element, const Values& values);
    static Values readValues(const juce::XmlElement& element);
    /** The attribute texts readValues reads, by ID in document order, so that a caller can tell which were not
        a number as written; changes nothing. */
    static std::vector<std::pair<std::string, juce::String>> valueTexts(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> bankXml() const;
    static std::unique_ptr<juce::XmlElement> bankXml(const Slots& slots);
    void readBank(const juce::XmlElement* firstChild);
    /** Reads the "Preset" children over the slots they name. */
    static void readBank(Slots& slots, const juce::XmlElement* firstChild);

    const juce::File& folder() const { return presetFolderPath; }

    juce::AudioProcessorValueTreeState& apvts;
    std::vector<talmo::PresetData> factoryPresets;
    Slots userSlots;
    int currentIndex = 0;
    /** Records every load (selectProgram, apply) as one undo step; none records nothing. */
    talmo::EditHistory* history = nullptr;

private:
    /** 100 empty slots with the bank file read over them (none of it when it cannot be read). */
    Slots readBankFile();
    /** Makes slots the bank in memory; a current slot they leave empty is no longer selected. */
    void adopt(Slots slots);

    juce::File presetFolderPath;
    talmo::BankFile bankFile;
    std::vector<juce::RangedAudioParameter*> params; // by table row; null where the tree lacks the ID
};
