/*
 * Decides which sound a render plays and puts it on a processor. planSound works once from the
 * options: it turns a preset index or name into a program number, reads a preset file, and copies
 * the single settings. applySound then brings any processor to that sound, with the settings last
 * so that they override the program or file. The plan holds only values, so one plan can serve
 * many processors. What the user got wrong is thrown as a usage error with a hint on what to give
 * instead.
 */
#include "SoundPlan.h"

#include "CliError.h"
#include "PluginProcessor.h"
#include "PresetFile.h"
#include "TextParsing.h"

#include <algorithm>

namespace talmo::cli
{

namespace
{
constexpr size_t kSuggestions = 3;
constexpr const char* kCategorySeparator = " / ";

std::string bareName(const std::string& displayName)
{
    // Cuts after the first separator: in "KICKS / Deep" it is found at 5 and is 3 long, so the
    // name starts at 8, "Deep". A name without a separator comes back whole.
    const size_t at = displayName.find(kCategorySeparator);
    return at == std::string::npos ? displayName : displayName.substr(at + std::string(kCategorySeparator).size());
}

/** The programs whose full or bare name is nearest to the query, ties in program order. */
std::vector<std::string> nearestPrograms(const std::string& query, const std::vector<std::string>& names)
{
    std::vector<std::pair<size_t, size_t>> ranked; // distance, program
    // Taking the smaller distance keeps a long category from counting against a program: "DEEP" is
    // 8 edits from "KICKS / Deep" but 0 from its bare name.
    for (size_t i = 0; i < names.size(); ++i)
        ranked.emplace_back(std::min(editDistance(query, names[i]), editDistance(query, bareName(names[i]))), i);
    // The pairs are in program order and only distances are compared, so a stable sort is what
    // keeps ties in that order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<std::string> nearest;
    for (size_t i = 0; i < ranked.size() && nearest.size() < kSuggestions; ++i)
        nearest.push_back(names[ranked[i].second]);
    return nearest;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
} // namespace

std::vector<std::string> programNames(TalmoAudioProcessor& processor)
{
    std::vector<std::string> names;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.push_back(processor.getProgramName(i).toStdString());
    return names;
}

int resolveProgram(const std::string& wanted, const std::vector<std::string>& names)
{
    const int count = static_cast<int>(names.size());
    // Numbers are tried first, so a program whose name is just a number can be chosen only by its
    // index.
    if (const auto index = parseInteger(wanted))
    {
        // The range is checked on the long, before the cast to int could change the value. A
        // negative number ends here too and is not tried as a name.
        if (*index < 0 || *index >= count)
            throw usageError("--preset: program " + shownText(wanted) + " does not exist; give an index 0-" +
                             std::to_string(count - 1) + " or a name (see --list)");
        return static_cast<int>(*index);
    }

    const std::string query = toUpper(trimmed(wanted));
    std::vector<int> matches;
    // A full name wins over bare names, so a name that several categories share can still be
    // picked by writing its category.
    for (int i = 0; i < count; ++i)
        if (toUpper(names[static_cast<size_t>(i)]) == query)
            return i;
    for (int i = 0; i < count; ++i)
        if (toUpper(bareName(names[static_cast<size_t>(i)])) == query)
            matches.push_back(i);

    if (matches.size() == 1)
        return matches.front();
    // The same bare name in several categories is not settled by order; the message lists each
    // match with its index so the user can choose.
    if (matches.size() > 1)
    {
        std::vector<std::string> listed;
        for (const int i : matches)
            listed.push_back(std::to_string(i) + " " + names[static_cast<size_t>(i)]);
        throw usageError("--preset: '" + shownText(wanted) + "' names several programs (" + joinNames(listed) +
                         "); give the index or the full name");
    }
    throw usageError("--preset: no program named '" + shownText(wanted) + "'; nearest: " +
                     joinNames(nearestPrograms(query, names)));
}

SoundPlan planSound(const Options& options, TalmoAudioProcessor& probe)
{
    SoundPlan plan;
    // The probe is needed only for its program names. Without --preset the program stays 0.
    if (options.preset)
        plan.program = resolveProgram(*options.preset, programNames(probe));
    if (options.presetFile)
        plan.file = readPresetFile(*options.presetFile);
    plan.settings = options.settings;
    return plan;
}

void applySound(TalmoAudioProcessor& processor, const SoundPlan& plan)
{
    // A file takes precedence: when the plan has one, its program number is not used.
    if (plan.file)
        applyPresetValues(processor, plan.file->values);
    else
    {
        processor.setCurrentProgram(plan.program);
        // Reading the program back is how a refused selection is noticed; otherwise the render
        // would go on with a different sound. If the user bank has a problem, the message names
        // that as the cause.
        if (processor.getCurrentProgram() != plan.program)
        {
            const auto bank = userBankProblem();
            throw usageError("--preset: program " + std::to_string(plan.program) + " (" +
                             processor.getProgramName(plan.program).toStdString() + ") is an empty user slot" +
                             (bank ? " because the user bank " + shownText(userBankFile()) + " cannot be read (" +
                                         *bank + ")"
                                   : "; see --list"));
        }
    }
    // Applied in command-line order, so the last of several settings for one parameter holds.
    for (const auto& s : plan.settings)
        setPlainValue(processor, s.id, s.value);
}

void setPlainValue(TalmoAudioProcessor& processor, const std::string& id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    if (parameter == nullptr)
        throw usageError("--set: the processor has no parameter '" + shownText(id) + "'");
    parameter->beginChangeGesture();
    // The host interface takes values normalised to 0-1, hence the conversion. The value held
    // afterwards may differ slightly from the one given; plainValue reads it back.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    parameter->endChangeGesture();
}

float plainValue(TalmoAudioProcessor& processor, const std::string& id)
{
    const auto* raw = processor.apvts.getRawParameterValue(id);
    // An unknown ID reads as 0, which a caller cannot tell from a parameter that is really at 0.
    return raw != nullptr ? raw->load() : 0.0f;
}

} // namespace talmo::cli
