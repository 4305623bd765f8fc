/*
 * Moves presets and banks between chosen files and the PresetManager. An import loads and checks
 * the XML first, then edits the slots in a callback given to changeBank(); importPreset() goes on
 * to the live sound only once that has succeeded. An export builds the XML from the current sound
 * or the bank and passes it to the local write(). A cancelled chooser makes each action return
 * false without a message, while parse and write failures go to the sink.
 */
#include "FileActions.h"

#include "EditHistory.h"
#include "XmlFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace talmo::fileactions
{

namespace
{
/** The preset name an import stores: the name attribute (else the file name) without a category prefix. */
juce::String importedName(const juce::XmlElement& root, const juce::File& file)
{
    auto name = root.hasAttribute("name") ? root.getStringAttribute("name") : file.getFileNameWithoutExtension();
    // Keeps what follows the last separator: "BASS / Deep / Sub" becomes "Sub".
    if (name.contains(" / "))
        name = name.fromLastOccurrenceOf(" / ", false, false);
    return name;
}

void report(const MessageSink& sink, const char* text)
{
    if (sink)
        sink(text);
}

bool write(const juce::XmlElement& xml, const juce::File& chosen, const MessageSink& sink)
{
    if (chosen == juce::File())
        return false;
    if (writeXmlFile(xml, chosen))
        return true;
    report(sink, kWriteError);
    return false;
}
} // namespace

MessageSink warningBox()
{
    return [](const juce::String& text) {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "TALMO", text);
    };
}

bool importPreset(PresetManager& presets, const juce::File& chosen, const MessageSink& sink)
{
    if (chosen == juce::File() || !chosen.existsAsFile())
        return false;

    const auto root = loadXmlFile(chosen, kMaxPresetFileBytes);
    // A failed parse and a foreign root both end as empty values, so one check below reports them
    // together with a preset that holds nothing known.
    auto values = root != nullptr && root->getTagName().equalsIgnoreCase(kPresetRootTag)
                      ? PresetManager::readValues(*root)
                      : PresetManager::Values {};
    if (values.empty())
    {
        report(sink, kReadError);
        return false;
    }

    // Non-empty values imply that root is not null, so it can be dereferenced here.
    const auto name = importedName(*root, chosen);
    int slot = 0;
    const bool written = presets.changeBank([&](PresetManager::Slots& slots) {
        slot = PresetManager::firstEmptySlot(slots); // of the bank as it is now, with other instances' slots
        slots[static_cast<size_t>(slot)] = { "USER", PresetManager::cleanName(name, slot).toStdString(), values, true };
    });
    if (!written)
    {
        report(sink, kBankWriteError);
        return false;
    }
    // Opened after the bank write, so a failed import leaves no step; until the return it joins
    // the program change and the new values into one step.
    const talmo::EditHistory::Group load(presets.history);
    // User slots follow the factory programs in the program list, so slot 0 is program
    // kNumFactory.
    presets.currentIndex = slot + PresetManager::kNumFactory;
    presets.apply(values);
    return true;
}

bool importBank(PresetManager& presets, const juce::File& chosen, const MessageSink& sink)
{
    if (chosen == juce::File() || !chosen.existsAsFile())
        return false;

    const auto root = loadXmlFile(chosen, kMaxBankFileBytes);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase(BankFile::kRootTag))
    {
        report(sink, kReadError);
        return false;
    }
    if (!presets.changeBank([&root](PresetManager::Slots& slots) {
            PresetManager::readBank(slots, root->getFirstChildElement());
        }))
    {
        report(sink, kBankWriteError);
        return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> presetXml(const juce::String& name, const PresetManager::Values& values)
{
    auto root = std::make_unique<juce::XmlElement>(kPresetRootTag);
    root->setAttribute("name", name);
    PresetManager::writeValues(*root, values);
    return root;
}

bool exportPreset(const PresetManager& presets, const juce::File& chosen, const MessageSink& sink)
{
    const auto& current = presets.program(presets.currentIndex);
    // The name comes from the current program but the values from snapshot(), so edits not yet
    // stored are exported too.
    const auto xml = presetXml(juce::String::fromUTF8(current.displayName().c_str()), presets.snapshot());
    return write(*xml, chosen, sink);
}

bool exportBank(const PresetManager& presets, const juce::File& chosen, const MessageSink& sink)
{
    return write(*presets.bankXml(), chosen, sink);
}

// Illegal characters go first, which can bring dots to the front: "../Pad" turns into "..Pad" and
// then "Pad", while "..." leaves nothing and takes the fallback.
juce::String exportFileStem(const juce::String& name)
{
    // Leading dots would hide the file from the choosers (or make it "." or ".."); separators would make a path.
    const auto legal = juce::File::createLegalFileName(name).trimCharactersAtStart("./\\ ").trimEnd();
    return legal.isEmpty() ? juce::String(kFallbackStem) : legal;
}

juce::File suggestedPresetFile(const PresetManager& presets, const juce::File& folder)
{
    const auto& current = presets.program(presets.currentIndex);
    return folder.getChildFile(exportFileStem(juce::String::fromUTF8(current.name.c_str())) + kPresetExtension);
}

} // namespace talmo::fileactions
