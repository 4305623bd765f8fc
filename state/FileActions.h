#pragma once

#include "PresetManager.h"

#include <functional>

/** The import and export actions of the preset browser's load menu, given the file the chooser returned (an
    empty juce::File when it was cancelled). They run headless: failures go to a message sink, which the
    editor points at warningBox(). */
namespace talmo::fileactions
{

inline constexpr const char* kPresetRootTag = "TalmoPreset";
inline constexpr const char* kPresetExtension = ".talmopreset";
inline constexpr const char* kBankExtension = ".talmobank";
inline constexpr const char* kReadError = "This file could not be read.";
inline constexpr const char* kWriteError = "This file could not be written.";
inline constexpr const char* kBankWriteError = "The user bank could not be written; it is as it was.";
inline constexpr const char* kFallbackStem = "TALMO preset";

/** Receives the text of a failure message. */
using MessageSink = std::function<void(const juce::String& text)>;

/** The asynchronous warning box titled "TALMO" with one OK button. */
MessageSink warningBox();

/** Imports a ".talmopreset" file into the first empty slot (or slot 99) of the bank file, selects and applies
    it. A file that does not parse, has another root or holds no known value changes nothing and reports
    kReadError; a bank file that could not be written changes nothing and reports kBankWriteError. True when
    the bank changed. */
bool importPreset(PresetManager& presets, const juce::File& chosen, const MessageSink& sink);

/** Reads a bank file over the slots it names and rewrites the bank file; the current program stays. A file
    that does not parse or has another root reports kReadError, a bank file that could not be written
    kBankWriteError. True when the bank changed. */
bool importBank(PresetManager& presets, const juce::File& chosen, const MessageSink& sink);

/** The live parameters under the current program's display name. Reports kWriteError when the file could
    not be written. True when written. */
bool exportPreset(const PresetManager& presets, const juce::File& chosen, const MessageSink& sink);

/** The user bank in the bank format. Reports kWriteError when the file could not be written. */
bool exportBank(const PresetManager& presets, const juce::File& chosen, const MessageSink& sink);

/** The single-preset document of the live parameters under a name. */
std::unique_ptr<juce::XmlElement> presetXml(const juce::String& name, const PresetManager::Values& values);

/** A name made into the stem of a file to suggest: legal, not hidden, no path; kFallbackStem when nothing of it
    is left. */
juce::String exportFileStem(const juce::String& name);

/** The file the export chooser suggests: the current program's name as exportFileStem, in a folder. */
juce::File suggestedPresetFile(const PresetManager& presets, const juce::File& folder);

} // namespace talmo::fileactions
