/*
 * Turns the command line into an Options value in one pass over the arguments, then checks the
 * result as a whole. Each argument is looked up in a table that says whether it takes a value and
 * may repeat, and apply parses that value and stores it. The names seen are collected on the way,
 * and checkCombinations uses them at the end, because options may come in any order. Errors leave
 * by exception, so a caller never receives a partly filled result.
 */
#include "OptionParser.h"

#include "CliError.h"
#include "NoteNames.h"
#include "ParamSettings.h"
#include "TextParsing.h"

#include <cctype>
#include <set>

namespace talmo::cli
{

namespace
{
constexpr int kHighestNote = 127;
constexpr double kLowestPeakTarget = -60.0;
constexpr double kMinMatchSeconds = 0.05;
constexpr double kMaxMatchSeconds = 10.0;
constexpr double kMinMatchEffort = 0.05;
constexpr double kMaxMatchEffort = 4.0;

struct OptionDef
{
    const char* name; // long name without "--"
    char shortName;   // 0 when there is none
    bool takesValue;
    bool repeatable;
};

// A new entry also needs a branch in apply, which ignores a name it does not know. In
// checkCombinations, --list and --match refuse whatever they do not name, while --export-factory
// accepts whatever it does not name, so a new option has to be considered there too.
constexpr OptionDef kOptions[] = {
    { "help", 'h', false, false },        { "version", 0, false, false },
    { "preset", 0, true, false },         { "preset-file", 0, true, false },
    { "set", 0, true, true },             { "note", 0, true, false },
    { "hits", 0, true, false },           { "rate", 0, true, false },
    { "seconds", 0, true, false },        { "bits", 0, true, false },
    { "mono", 0, false, false },          { "output", 'o', true, false },
    { "export-factory", 0, true, false }, { "user", 0, false, false },
    { "list", 0, false, false },          { "tune-to", 0, true, false },
    { "analyze", 0, false, false },       { "json", 0, false, false },
    { "normalize-peak", 0, true, false }, { "exact", 0, false, false },
    { "match", 0, true, false },          { "match-seconds", 0, true, false },
    { "save-preset", 0, true, false },    { "match-effort", 0, true, false },
};

// Only the full name matches; abbreviations are not expanded. The pointer leads into the constant
// table, and null means unknown.
const OptionDef* findLong(const std::string& name)
{
    for (const auto& o : kOptions)
        if (name == o.name)
            return &o;
    return nullptr;
}

const OptionDef* findShort(char c)
{
    // The test for 0 keeps an entry without a short name from ever matching.
    for (const auto& o : kOptions)
        if (o.shortName != 0 && o.shortName == c)
            return &o;
    return nullptr;
}

// Messages name the output option as -o even when --output was typed; all others appear in their
// long form.
std::string shown(const OptionDef& o)
{
    return o.shortName == 'o' ? "-o" : std::string("--") + o.name;
}

/** A separate argument taken as an option's value is refused when it looks like an option itself, so that
    a forgotten value never swallows the next option; "-" (standard output) and negative numbers pass. The
    inline forms (--output=-x.wav, -o-x.wav) take any value. */
bool looksLikeOption(const std::string& arg)
{
    // Only a dash or a letter in second place counts, so "-1" and "-.5" pass as values while
    // "-x.wav" and "--" are refused.
    return arg.size() >= 2 && arg[0] == '-' && (arg[1] == '-' || std::isalpha(static_cast<unsigned char>(arg[1])));
}

[[noreturn]] void unknownOption(const std::string& given)
{
    // The given text still carries its dashes, matching the form of the names it is compared with.
    throw usageError("unknown option " + shownText(given) + " (did you mean " + nearestNames(given, optionNames(), 1).front() +
                     "?); see --help");
}

int parseWholeIn(const std::string& option, const std::string& text, long lo, long hi, const std::string& what)
{
    // Both bounds are inclusive, and they are tested on the parsed number before it is narrowed to
    // int.
    const auto v = parseInteger(text);
    if (!v || *v < lo || *v > hi)
        throw usageError(option + ": '" + shownText(text) + "' is not " + what);
    return static_cast<int>(*v);
}

std::vector<double> parseHits(const std::string& text)
{
    // Times keep the order in which they were typed and duplicates stay; one bad part rejects the
    // whole list.
    std::vector<double> hits;
    for (const auto& part : splitAt(text, ','))
    {
        const auto t = parseNumber(part);
        if (!t || *t < 0.0 || *t > kMaxSeconds)
            throw usageError("--hits: '" + shownText(part) + "' is not a hit time; give seconds T1,T2,... each from 0 to " +
                             std::to_string(static_cast<int>(kMaxSeconds)));
        hits.push_back(*t);
    }
    return hits;
}

SampleFormat parseBits(const std::string& text)
{
    // The text must match exactly: "32" without the f is refused.
    if (text == "16")
        return SampleFormat::Int16;
    if (text == "24")
        return SampleFormat::Int24;
    if (text == "32f")
        return SampleFormat::Float32;
    throw usageError("--bits: '" + shownText(text) + "' is not a sample format; use 16, 24 or 32f");
}

// Stores one option; the value is empty for options that take none. Ranges of a single value are
// tested here, while rules between options wait for checkCombinations. Since --set may repeat, it
// appends, keeping command-line order; the others assign.
void apply(Options& o, const OptionDef& def, const std::string& value)
{
    const std::string name = def.name;
    if (name == "help")
        o.help = true;
    else if (name == "version")
        o.version = true;
    else if (name == "preset")
        o.preset = value;
    else if (name == "preset-file")
        o.presetFile = value;
    else if (name == "set")
        o.settings.push_back(parseSetting(value));
    else if (name == "note")
        o.note = parseWholeIn("--note", value, 0, kHighestNote, "a MIDI note 0-127");
    else if (name == "hits")
        o.hits = parseHits(value);
    else if (name == "rate")
        o.rate = parseWholeIn("--rate", value, kMinRate, kMaxRate,
                              "a sample rate; give whole hertz from 8000 to 192000");
    else if (name == "seconds")
    {
        const auto s = parseNumber(value);
        // Zero is excluded but the upper limit is not: 0 is refused, 60 passes.
        if (!s || *s <= 0.0 || *s > kMaxSeconds)
            throw usageError("--seconds: '" + shownText(value) + "' is not a length; give seconds above 0, at most " +
                             std::to_string(static_cast<int>(kMaxSeconds)));
        o.seconds = *s;
    }
    else if (name == "bits")
        o.format = parseBits(value);
    else if (name == "mono")
        o.mono = true;
    else if (name == "output")
    {
        // An empty value does get this far, from "--output=" or from an empty argument after -o.
        if (value.empty())
            throw usageError("-o needs a file name, or - for standard output");
        o.output = value;
    }
    else if (name == "export-factory")
    {
        if (value.empty())
            throw usageError("--export-factory needs a folder");
        o.exportDir = value;
    }
    else if (name == "user")
        o.includeUser = true;
    else if (name == "list")
        o.list = true;
    else if (name == "tune-to")
    {
        const auto note = parseNote(value);
        if (!note)
            throw usageError("--tune-to: '" + shownText(value) + "' is not a note; give a name such as F1 or A#0, or a MIDI "
                             "number 0-127");
        o.tuneTo = *note;
    }
    else if (name == "analyze")
        o.analyze = true;
    else if (name == "normalize-peak")
    {
        const auto db = parseNumber(value);
        // Both ends are allowed. A negative level can be given as a separate argument because
        // looksLikeOption lets "-1" through.
        if (!db || *db < kLowestPeakTarget || *db > 0.0)
            throw usageError("--normalize-peak: '" + shownText(value) + "' is not a true-peak level; give dBTP from " +
                             std::to_string(static_cast<int>(kLowestPeakTarget)) + " to 0, such as -1");
        o.normalizePeak = *db;
    }
    else if (name == "exact")
        o.exact = true;
    else if (name == "json")
        o.json = true;
    else if (name == "match")
    {
        if (value.empty())
            throw usageError("--match needs an audio file");
        o.match = value;
    }
    else if (name == "match-seconds")
    {
        const auto s = parseNumber(value);
        // The limits are written out in the message, as they are for --match-effort and --rate, so
        // a changed constant needs its text changed too.
        if (!s || *s < kMinMatchSeconds || *s > kMaxMatchSeconds)
            throw usageError("--match-seconds: '" + shownText(value) + "' is not a length; give seconds from 0.05 to 10");
        o.matchSeconds = *s;
    }
    else if (name == "match-effort")
    {
        const auto e = parseNumber(value);
        if (!e || *e < kMinMatchEffort || *e > kMaxMatchEffort)
            throw usageError("--match-effort: '" + shownText(value) + "' is not a factor; give 0.05 to 4");
        o.matchEffort = *e;
    }
    else if (name == "save-preset")
    {
        if (value.empty())
            throw usageError("--save-preset needs a file name");
        o.savePreset = value;
    }
}

/** Combinations that cannot work, and a command that would do nothing. */
void checkCombinations(Options& o, const std::set<std::string>& given)
{
    // Help and version win over every conflict below. Their neighbours have already been parsed,
    // though, so "--help --note 200" still fails on the note.
    if (o.help || o.version)
        return;
    const auto has = [&](const char* n) { return given.count(n) != 0; };

    // This and --match work from a list of what is allowed, and both return early, so the rules
    // further down concern only rendering and export.
    if (o.list)
    {
        for (const auto& n : given)
            if (n != "list" && n != "json")
                throw usageError("--list takes no other option than --json (got --" + n + ")");
        return;
    }
    if (o.match)
    {
        for (const auto& n : given)
            if (n != "match" && n != "match-seconds" && n != "match-effort" && n != "save-preset" && n != "output" &&
                n != "json" && n != "bits" && n != "mono")
                throw usageError("--match finds the sound itself; it does not take --" + n);
        return;
    }
    // The test is on the names given, not on the stored values, so it also catches an option set
    // to its default.
    for (const char* n : { "match-seconds", "match-effort", "save-preset" })
        if (has(n))
            throw usageError(std::string("--") + n + " only goes with --match");
    // Options not named here, such as --rate or --normalize-peak, go through to the export.
    // Returning here also spares it the rules below that ask for -o.
    if (o.exportDir)
    {
        for (const char* n : { "output", "preset", "preset-file", "tune-to", "analyze", "json" })
            if (has(n))
                throw usageError(std::string("--export-factory renders every preset; it does not take ") +
                                 (std::string(n) == "output" ? "-o" : std::string("--") + n));
        return;
    }
    if (o.includeUser)
        throw usageError("--user only goes with --export-factory");
    if (o.preset && o.presetFile)
        throw usageError("--preset and --preset-file exclude each other: give one sound");
    // The settings are searched by id because the set of given names only knows that --set
    // occurred, not which parameter it changed.
    if (o.tuneTo)
        for (const auto& s : o.settings)
            if (s.id == "l1_tune")
                throw usageError("--tune-to chooses l1_tune itself; drop --set l1_tune");
    // JSON implies the analysis. This has to come before the last check, so that --json without -o
    // counts as something to do.
    if (o.json)
        o.analyze = true;
    if (o.normalizePeak && !o.output)
        throw usageError("--normalize-peak scales the written file: give -o FILE too");
    if (!o.output && !o.analyze && !o.tuneTo)
        throw usageError("nothing to do: give -o FILE, --analyze, --tune-to, --list, --export-factory or --match "
                         "(see --help)");
}
} // namespace

std::vector<std::string> optionNames()
{
    std::vector<std::string> names;
    for (const auto& o : kOptions)
        names.push_back(std::string("--") + o.name);
    return names;
}

Options parseOptions(const std::vector<std::string>& args)
{
    Options o;
    std::set<std::string> given;
    // Set by a bare "--". Any argument after it is an error, while a "--" at the very end is
    // accepted.
    bool optionsEnded = false;

    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        const OptionDef* def = nullptr;
        std::optional<std::string> inlineValue;

        if (optionsEnded)
            throw usageError("unexpected argument '" + shownText(arg) + "' after --; talmo-render takes options only");
        if (arg.rfind("--", 0) == 0 && arg.size() > 2)
        {
            const size_t eq = arg.find('=');
            // The name runs up to the first '=', and later ones belong to the value:
            // "--output=a=b.wav" has its '=' at 8, so the name is the 6 characters "output" and
            // the value "a=b.wav".
            def = findLong(arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2));
            if (def == nullptr)
                unknownOption(arg.substr(0, eq));
            if (eq != std::string::npos)
                inlineValue = arg.substr(eq + 1);
        }
        else if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-')
        {
            // Only the first letter after the dash is looked up, and the rest is its value:
            // "-oa.wav" gives "a.wav". Short options cannot be bundled, so text after -h is an
            // error. A lone "-" does not come here; it is valid only as a value.
            def = findShort(arg[1]);
            if (def == nullptr)
                unknownOption(arg.substr(0, 2));
            if (arg.size() > 2)
            {
                if (!def->takesValue)
                    throw usageError(shown(*def) + " takes no value (got '" + shownText(arg) + "')");
                inlineValue = arg.substr(2);
            }
        }
        else if (arg == "--" && !optionsEnded)
        {
            optionsEnded = true;
            continue;
        }
        else
            throw usageError("unexpected argument '" + shownText(arg) + "'; talmo-render takes options only (see --help)");

        // For an option that may not repeat, the insertion itself is the test for a duplicate.
        // Because the long name is recorded, -o together with --output counts as given twice.
        // Repeatable options skip this insertion and are recorded by the next one.
        if (!def->repeatable && !given.insert(def->name).second)
            throw usageError(shown(*def) + " is given twice");
        given.insert(def->name);

        std::string value;
        if (def->takesValue)
        {
            // An inline value wins even when it is empty, so "--preset=" does not take the
            // following argument. A separate value is consumed by advancing the index, which keeps
            // the loop from reading it as an option.
            if (inlineValue)
                value = *inlineValue;
            else if (i + 1 < args.size() && !looksLikeOption(args[i + 1]))
                value = args[++i];
            else
                throw usageError(shown(*def) + " needs a value (see --help)");
        }
        else if (inlineValue)
            throw usageError(shown(*def) + " takes no value (got '" + shownText(arg) + "')");

        apply(o, *def, value);
    }

    // Takes the options by non-const reference because it also fills in what --json implies.
    checkCombinations(o, given);
    return o;
}

} // namespace talmo::cli
