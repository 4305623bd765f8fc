#include "FileActions.h"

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
    auto values = root != nullptr && root->getTagName().equalsIgnoreCase(kPresetRootTag)
                      ? PresetManager::readValues(*root)
                      : PresetManager::Values {};
    if (values.empty())
    {
        report(sink, kReadError);
        return false;
    }

    const int slot = presets.firstEmptySlot();
    auto& target = presets.userSlots[static_cast<size_t>(slot)];
    target.category = "USER";
    target.name = PresetManager::cleanName(importedName(*root, chosen), slot).toStdString();
    target.values = std::move(values);
    target.isUser = true;
    presets.saveUserBank();

    presets.currentIndex = slot + PresetManager::kNumFactory;
    presets.apply(target.values);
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
    presets.readBank(root->getFirstChildElement());
    presets.saveUserBank();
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
    const auto xml = presetXml(juce::String::fromUTF8(current.displayName().c_str()), presets.snapshot());
    return write(*xml, chosen, sink);
}

bool exportBank(const PresetManager& presets, const juce::File& chosen, const MessageSink& sink)
{
    return write(*presets.bankXml(), chosen, sink);
}

juce::File suggestedPresetFile(const PresetManager& presets, const juce::File& folder)
{
    const auto& current = presets.program(presets.currentIndex);
    return folder.getChildFile(juce::File::createLegalFileName(juce::String::fromUTF8(current.name.c_str()))
                               + kPresetExtension);
}

} // namespace talmo::fileactions
