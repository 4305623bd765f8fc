/*
 * Loads preset values from disk, applies them to a processor and explains where the resulting
 * sound differs from the text in the file. Reading keeps both the parsed values and their
 * attribute texts, because the later comparison needs the text as written. That comparison takes
 * the processor's current state as the truth, so the values must be applied before the notes are
 * made. The user bank is checked separately, with a missing bank counted as normal.
 */
#include "PresetFile.h"

#include "CliError.h"
#include "PluginProcessor.h"
#include "TextParsing.h"
#include "state/AttributeNumbers.h"
#include "state/BankFile.h"
#include "state/FileRead.h"
#include "state/PresetManager.h"
#include "state/XmlFiles.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace talmo::cli
{

namespace
{
constexpr const char* kPresetRoot = "TalmoPreset";
constexpr size_t kShownValueCharacters = 20;
constexpr float kRangeRounding = 1e-5f; // of a range's width: the normalised round trip, not a change

/** Whether the reader finds a number at the start of the text at all ("46,5" yes, "banana" no). */
bool startsWithNumber(const std::string& text)
{
    // Steps over blanks and one sign, then wants a digit or a point followed by a digit: "-.5"
    // passes, "-" and "." do not. The npos tests cover empty or blank text.
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-'))
        ++i;
    const auto digitAt = [&](size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
    return i != std::string::npos && (digitAt(i) || (i < text.size() && text[i] == '.' && digitAt(i + 1)));
}

std::string numberText(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string valueText(const std::string& text)
{
    return "\"" + shownText(text, kShownValueCharacters) + "\"";
}
} // namespace

PresetFileValues readPresetFile(const std::string& path)
{
    const std::string what = "--preset-file " + shownText(path);
    // A relative path is resolved against the working folder; getChildFile takes an absolute path
    // as it is.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path));
    const auto bytes = talmo::readRegularFile(file, talmo::kMaxPresetFileBytes);
    if (!bytes.ok())
        throw ioError(what + ": " + talmo::describe(bytes, talmo::kMaxPresetFileBytes));
    const auto root = talmo::parseXmlBytes(bytes.bytes);
    // The null test must come first: text that does not parse has no root element to ask for its
    // name.
    if (root == nullptr || !root->getTagName().equalsIgnoreCase(kPresetRoot))
        throw ioError(what + ": this file could not be read (not a TALMO preset file)");
    PresetFileValues read;
    read.values = PresetManager::readValues(*root);
    if (read.values.empty())
        throw ioError(what + ": the file holds no parameter value");
    for (const auto& [id, text] : PresetManager::valueTexts(*root))
        read.texts.emplace_back(id, text.toStdString());
    return read;
}

void applyPresetValues(TalmoAudioProcessor& processor, const std::map<std::string, float>& values)
{
    processor.presetManager.apply(values);
}

std::string valueNotes(const PresetFileValues& file, TalmoAudioProcessor& processor)
{
    std::vector<std::string> notes;
    for (const auto& [id, text] : file.texts)
    {
        auto* parameter = processor.apvts.getParameter(id);
        // An ID the processor does not know has no played value to compare with, so it gets no
        // note.
        if (parameter == nullptr)
            continue;
        const auto& range = parameter->getNormalisableRange();
        // Converted back to plain units, so that it can be compared with the number in the file.
        const float used = parameter->convertFrom0to1(parameter->getValue());
        const juce::String attribute(juce::CharPointer_UTF8(text.c_str()));
        const auto value = talmo::readFiniteFloat(attribute);

        std::string why;
        // The order of these cases matters: the later ones read the value, so it must exist, and
        // partly read text is reported even when the number taken from it plays unchanged. The
        // rounding allowance scales with the range: for 30 to 90 it is 0.0006, and a smaller
        // difference is no note.
        if (!value)
            why = "not a finite number";
        else if (!talmo::readsWholeNumber(attribute))
            why = startsWithNumber(text) ? "read as " + numberText(*value) : "not a number";
        else if (std::fabs(used - *value) <= kRangeRounding * (range.end - range.start))
            continue;
        else
            why = *value < range.start || *value > range.end ? "out of range" : "not a step";
        notes.push_back("p_" + id + "=" + valueText(text) + " (" + why + ") plays as " + numberText(used));
    }
    if (notes.empty())
        return {};
    // The count covers all the notes, though the list stops at kNotedValues: seven notes show five
    // and end with "and 2 more".
    std::string line = std::to_string(notes.size()) + (notes.size() == 1 ? " value" : " values") +
                       " not played as written: ";
    for (size_t i = 0; i < notes.size() && i < kNotedValues; ++i)
        line += (i == 0 ? "" : ", ") + notes[i];
    if (notes.size() > kNotedValues)
        line += ", and " + std::to_string(notes.size() - kNotedValues) + " more";
    return line;
}

std::string userBankFile()
{
    return PresetManager::presetFolder().getChildFile(talmo::BankFile::kFileName).getFullPathName().toStdString();
}

std::optional<std::string> userBankProblem()
{
    const auto path = userBankFile();
    struct stat st {};
    // lstat looks at the link itself, so a symlink whose target is gone does not pass for a
    // missing bank and goes on to the read. Other lstat errors do the same, and the read then
    // words the reason.
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return std::nullopt; // no bank yet: every slot is empty
    // Read as the plug-in reads it: a FIFO or a device is refused unopened for reading, never waited on.
    const auto read = talmo::readRegularFile(juce::File(juce::String(path)), talmo::kMaxBankFileBytes);
    if (!read.ok())
        return talmo::describe(read, talmo::kMaxBankFileBytes);
    const auto root = talmo::parseXmlBytes(read.bytes);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase(talmo::BankFile::kRootTag))
        return std::string("not a TALMO user bank (it does not parse)");
    return std::nullopt;
}

} // namespace talmo::cli
