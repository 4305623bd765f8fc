/*
 * Runs the command-line tool through runTool and checks its exit code, standard output and
 * standard error. Bad input is driven by one table whose rows must each give a single prefixed
 * line on standard error and leave no output file. The other tests cover a path that cannot be
 * created, the ways to name a preset, the program list, and the help and version texts. Expected
 * program names are read from a TalmoAudioProcessor made in the test, so the checks follow its
 * program list instead of a copied one.
 */
#include "RenderTestSupport.h"

#include "CliError.h"
#include "OptionParser.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

using namespace talmo::cli;
using namespace talmo::cli::test;

TEST(CommandLine, BadInputGivesOneLineAndTheUsageOrFileExitCode)
{
    const ScratchFolder scratch;
    // One output path serves the rows that name a usable file. No row may create it: the existence
    // check at the end of the loop body would then fail for that row and for those after it.
    const std::string out = scratch.path("out.wav");
    struct Case
    {
        std::vector<std::string> args;
        int code;
        std::string says; // a part of the message naming the option and what is valid
    };
    // A malformed or contradictory command line expects kExitUsage, while a missing output folder
    // or preset file expects kExitFailure. Some rows also settle how odd input is quoted: a name
    // that starts with 100 X is cut to 60 and "...", a line feed is shown as a backslash and an n,
    // and the bytes ff fe are shown as escapes. Without this quoting, a name holding a line feed
    // would break the one-line rule checked below.
    const Case cases[] = {
        { {}, kExitUsage, "nothing to do" },
        { { "--presets", "1", "-o", out }, kExitUsage, "unknown option --presets (did you mean --preset?)" },
        { { "--preset" }, kExitUsage, "--preset needs a value" },
        { { "--preset", "250", "-o", out }, kExitUsage, "give an index 0-199" },
        { { "--preset", "WAREHOUSE HAMMR", "-o", out }, kExitUsage,
          "nearest: HARD TECHNO / WAREHOUSE HAMMER, " },
        { { "--set", "l1_tun=40", "-o", out }, kExitUsage, "unknown parameter ID 'l1_tun' (nearest: l1_tune" },
        { { "--set", "l1_tune=200", "-o", out }, kExitUsage, "out of range; l1_tune takes 30 to 90 Hz" },
        { { "--set", "l1_tune=abc", "-o", out }, kExitUsage, "not a valid value" },
        { { "--set", "od_mode=LOUD", "-o", out }, kExitUsage, "0-3 or TUBE, DIODE, GERMANIUM, FUZZ" },
        { { "--set", "l1_mute=2", "-o", out }, kExitUsage, "0 or 1" },
        { { "--set", "l1_tune", "-o", out }, kExitUsage, "--set needs ID=VALUE" },
        { { "--note", "128", "-o", out }, kExitUsage, "--note: '128' is not a MIDI note 0-127" },
        { { "--hits", "0,-1", "-o", out }, kExitUsage, "--hits: '-1' is not a hit time" },
        { { "--hits", "0,,1", "-o", out }, kExitUsage, "--hits: '' is not a hit time" },
        { { "--rate", "1000", "-o", out }, kExitUsage, "from 8000 to 192000" },
        { { "--rate", "44100.5", "-o", out }, kExitUsage, "whole hertz" },
        { { "--seconds", "0", "-o", out }, kExitUsage, "--seconds: '0' is not a length" },
        { { "--bits", "20", "-o", out }, kExitUsage, "use 16, 24 or 32f" },
        { { "--tune-to", "H2" }, kExitUsage, "--tune-to: 'H2' is not a note" },
        { { "--mono=yes", "-o", out }, kExitUsage, "--mono takes no value" },
        { { "-o", out, "-o", out }, kExitUsage, "-o is given twice" },
        { { "stray", "-o", out }, kExitUsage, "unexpected argument 'stray'" },
        { { "--list", "--mono" }, kExitUsage, "--list takes no other option" },
        { { "--export-factory", scratch.path("kit"), "-o", out }, kExitUsage, "it does not take -o" },
        { { "--user", "-o", out }, kExitUsage, "--user only goes with --export-factory" },
        { { "--preset", "1", "--preset-file", "x.talmopreset", "-o", out }, kExitUsage, "exclude each other" },
        { { "--tune-to", "F1", "--set", "l1_tune=40" }, kExitUsage, "drop --set l1_tune" },
        { { "-o", scratch.path("missing/out.wav") }, kExitFailure, "does not exist" },
        { { "-o", scratch.folder.getFullPathName().toStdString() }, kExitUsage, "is a folder" },
        { { "--preset", "-o", out }, kExitUsage, "--preset needs a value" },
        { { "--preset-file", "--mono", "-o", out }, kExitUsage, "--preset-file needs a value" },
        { { "-o", "--mono" }, kExitUsage, "-o needs a value" },
        { { "--", "-o", out }, kExitUsage, "unexpected argument '-o' after --" },
        { { "-o", out, "--", "stray" }, kExitUsage, "unexpected argument 'stray' after --" },
        { { "--preset", std::string(100, 'X') + "\n\x1b[2J", "-o", out }, kExitUsage,
          "no program named '" + std::string(60, 'X') + "...'" },
        { { "--preset", "KICK\nSECOND LINE\t\x1b", "-o", out }, kExitUsage, "'KICK\\nSECOND LINE\\t\\x1b'" },
        { { "--set", "l1_tune=\xff\xfe", "-o", out }, kExitUsage, "--set l1_tune=\\xff\\xfe: not a valid value" },
        { { "--normalize-peak", "3", "-o", out }, kExitUsage, "give dBTP from -60 to 0" },
        { { "--normalize-peak", "loud", "-o", out }, kExitUsage, "--normalize-peak: 'loud' is not" },
        { { "--list", "--exact" }, kExitUsage, "--list takes no other option" },
        { { "--normalize-peak", "-1", "--analyze" }, kExitUsage, "--normalize-peak scales the written file" },
        { { "--preset-file", scratch.path("none.talmopreset"), "-o", out }, kExitFailure, "no such file" },
    };
    for (const auto& c : cases)
    {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const auto run = runTool(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Counts line feeds, so a message that runs over two lines fails, and so does one without
        // a final line feed.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // With start position 0, rfind can match only at the very beginning, which makes this a
        // prefix test.
        EXPECT_EQ(run.err.rfind("talmo-render: ", 0), 0u) << run.err;
        EXPECT_FALSE(juce::File(juce::String(out)).exists());
    }
}

TEST(CommandLine, UnwritablePathIsAFileError)
{
    // Not even root may create files in /proc.
    const std::string path = "/proc/talmo-render-test.wav";
    const auto run = runTool({ "-o", path, "--seconds", "0.1" });
    EXPECT_EQ(run.code, kExitFailure);
    // The message has to repeat the path as given after -o; the reason that follows "cannot" is
    // left open here.
    EXPECT_NE(run.err.find("-o " + path + ": cannot"), std::string::npos) << run.err;
    EXPECT_FALSE(juce::File(path).exists());
}

TEST(CommandLine, PresetNamesResolveLikeTheProgramList)
{
    TalmoAudioProcessor processor;
    const std::string second = processor.getProgramName(1).toStdString();
    // Skips the category and the three characters of " / ". In "HARD TECHNO / WAREHOUSE HAMMER"
    // the separator is found at 11, so the bare name starts at 14. The program name must contain
    // the separator.
    const std::string bare = second.substr(second.find(" / ") + 3);
    std::string lower = bare;
    // tolower takes only values of unsigned char or EOF, so a char that may be negative is
    // converted first.
    for (auto& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

    // Five spellings must lead to program 1: the index as text, the full name, the name without
    // its category, that name in lower case, and the same with blanks around it.
    for (const auto& wanted : { std::string("1"), second, bare, lower, "  " + bare + " " })
    {
        SCOPED_TRACE(wanted);
        const auto run = runTool({ "--preset", wanted, "--json", "--seconds", "0.3" });
        ASSERT_EQ(run.code, kExitOk) << run.err;
        // The comma is part of the search text: without it, program 10 or 150 would pass as
        // program 1.
        EXPECT_NE(run.out.find("\"program\": 1,"), std::string::npos) << run.out;
    }
}

TEST(CommandLine, ListShowsEveryProgramWithItsIndex)
{
    TalmoAudioProcessor processor;
    const auto run = runTool({ "--list" });
    ASSERT_EQ(run.code, kExitOk);
    // trimEnd drops the final line feed, which fromLines would otherwise turn into an extra empty
    // line and spoil the count.
    const auto lines = juce::StringArray::fromLines(juce::String(run.out).trimEnd());
    // A wrong count has to stop the test here, because the loop uses the line number as a program
    // index.
    ASSERT_EQ(lines.size(), processor.getNumPrograms());
    for (int i = 0; i < lines.size(); ++i)
    {
        // Blanks before the index are accepted, as in a right-aligned column.
        EXPECT_EQ(lines[i].trimStart().upToFirstOccurrenceOf(" ", false, false), juce::String(i)) << lines[i];
        EXPECT_TRUE(lines[i].endsWith("  " + processor.getProgramName(i))) << lines[i];
    }
    const auto json = runTool({ "--list", "--json" });
    ASSERT_EQ(json.code, kExitOk);
    const auto parsed = juce::JSON::parse(juce::String(json.out));
    ASSERT_TRUE(parsed.isArray());
    ASSERT_EQ(parsed.size(), processor.getNumPrograms());
    EXPECT_EQ(parsed[processor.getNumPrograms() - 1]["name"].toString(),
              processor.getProgramName(processor.getNumPrograms() - 1));
}

TEST(CommandLine, HelpDocumentsEveryOption)
{
    const auto run = runTool({ "--help" });
    ASSERT_EQ(run.code, kExitOk);
    // The blank after the name keeps a longer option from standing in for a shorter one:
    // "--preset-file " does not contain "--preset ".
    for (const auto& name : optionNames())
        EXPECT_NE(run.out.find(name + " "), std::string::npos) << name;
    const auto version = runTool({ "--version" });
    EXPECT_EQ(version.code, kExitOk);
    EXPECT_EQ(version.out.rfind("talmo-render ", 0), 0u);
}
