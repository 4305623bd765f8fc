/*
 * Exports the factory presets as a kit into scratch folders and checks the WAV files and the SFZ
 * map written beside them. exportArgs builds the shared command line, runTool runs it, and
 * expectKit reads the SFZ back through sfzRegions and compares it with the expected file names.
 * The interruption test starts the built program as a child process instead, because it has to
 * send it a signal. Expected names mostly come from the processor's program names through
 * kitFileName; a few are written out.
 */
#include "RenderTestSupport.h"

#include "Analysis.h"
#include "CliError.h"
#include "FactoryPresets.h"
#include "KitExport.h"
#include "PluginProcessor.h"
#include "SfzKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace talmo::cli;
using namespace talmo::cli::test;

namespace
{
constexpr int kExportRate = 22050;
constexpr const char* kExportSeconds = "0.4";

std::string bytesOf(const juce::File& f)
{
    // The string is built from pointer and length, so zero bytes inside the WAV data do not end
    // it.
    juce::MemoryBlock block;
    f.loadFileAsData(block);
    return { static_cast<const char*>(block.getData()), block.getSize() };
}

/** The regions of an SFZ file: key and sample, in file order. */
std::vector<std::pair<int, std::string>> sfzRegions(const juce::File& sfz)
{
    std::vector<std::pair<int, std::string>> regions;
    for (const auto& line : juce::StringArray::fromLines(sfz.loadFileAsString()))
    {
        if (!line.startsWith("<region>"))
            continue;
        // The key ends at the first blank, but the sample runs to the end of the line because file
        // names contain blanks. So sample must be the last entry: "<region> key=40 sample=000
        // A.wav" gives 40 and "000 A.wav".
        const auto key = line.fromFirstOccurrenceOf("key=", false, false).upToFirstOccurrenceOf(" ", false, false);
        const auto sample = line.fromFirstOccurrenceOf("sample=", false, false);
        regions.emplace_back(key.getIntValue(), sample.toStdString());
    }
    return regions;
}

std::vector<std::string> exportArgs(const ScratchFolder& scratch, const std::string& dir)
{
    // The value 16 must follow --bits directly and be the first "16" in the list, since the
    // normalising test finds and removes that pair.
    return { "--export-factory", scratch.path(dir), "--rate", std::to_string(kExportRate), "--seconds",
             kExportSeconds, "--bits", "16" };
}

/** Checks a kit's SFZ against the files it should map, in order, from C1. */
void expectKit(const juce::File& sfz, const std::vector<std::string>& files)
{
    const auto regions = sfzRegions(sfz);
    // ASSERT leaves only this helper, not the calling test; it guards the loop, which reads
    // files[i] for each region.
    ASSERT_EQ(regions.size(), files.size());
    for (size_t i = 0; i < regions.size(); ++i)
    {
        EXPECT_EQ(regions[i].first, SfzKit::kFirstKey + static_cast<int>(i));
        EXPECT_EQ(regions[i].second, files[i]);
        EXPECT_TRUE(sfz.getSiblingFile(juce::String(files[i])).existsAsFile()) << files[i];
    }
    // With one_shot a sampler plays the sample to its end, however short the note is.
    EXPECT_TRUE(sfz.loadFileAsString().contains("loop_mode=one_shot"));
}
} // namespace

TEST(KitExportTest, WritesEveryFactoryPresetAndAnSfzThatMapsThemFromC1InParallelAsInSeries)
{
    const ScratchFolder scratch;
    // The two runs differ only in the folder and in runTool's second argument, 1 here and 0 below;
    // their files are compared byte by byte further down.
    const auto serial = runTool(exportArgs(scratch, "serial"), 1);
    ASSERT_EQ(serial.code, kExitOk) << serial.err;
    const auto parallel = runTool(exportArgs(scratch, "parallel"), 0);
    ASSERT_EQ(parallel.code, kExitOk) << parallel.err;

    TalmoAudioProcessor processor;
    std::vector<std::string> expected;
    for (int k = 0; k < kFactoryPrograms; ++k)
        expected.push_back(kitFileName(k, processor.getProgramName(k).toStdString()));
    // One name written out, so the list does not rest on kitFileName alone: the index is padded to
    // three digits and the " / " of the program name becomes " - ".
    EXPECT_EQ(expected.front(), "000 HARD TECHNO - WAREHOUSE HAMMER.wav");

    // Hidden files are counted too, so a leftover temporary file would raise the number.
    const auto wavs = scratch.file("parallel").findChildFiles(juce::File::findFiles, false, "*");
    EXPECT_EQ(wavs.size(), kFactoryPrograms + 1) << "the WAV files and the SFZ, no temporary file";
    for (const auto& name : expected)
    {
        SCOPED_TRACE(name);
        const auto file = scratch.file("parallel").getChildFile(juce::String(name));
        double rate = 0;
        int bits = 0;
        const auto channels = readWav(file, &rate, &bits);
        ASSERT_EQ(channels.size(), 2u);
        EXPECT_EQ(rate, kExportRate);
        EXPECT_EQ(bits, 16);
        EXPECT_TRUE(bytesOf(file) == bytesOf(scratch.file("serial").getChildFile(juce::String(name))));
    }
    expectKit(scratch.file("parallel").getChildFile(kFactorySfz), expected);
    EXPECT_FALSE(scratch.file("parallel").getChildFile(kUserSfz).exists());
}

TEST(KitExportTest, UserSlotsJoinWithTheirOwnKit)
{
    const auto factory = talmo::buildFactoryPresets();
    // The slots reach the run only through what constructing this object sets up; the arguments
    // add no more than --user.
    const UserBank bank({ { 0, "FIRST", factory[1].values }, { 42, "ANSWER #2", factory[2].values } });
    const ScratchFolder scratch;
    auto args = exportArgs(scratch, "kit");
    args.push_back("--user");
    const auto run = runTool(args);
    ASSERT_EQ(run.code, kExitOk) << run.err;

    // File numbers are 100 plus the slot, so slot 42 becomes 142, and the '#' is dropped from the
    // name.
    const std::vector<std::string> user = { "100 USER - FIRST.wav", "142 USER - ANSWER 2.wav" };
    EXPECT_EQ(scratch.file("kit").findChildFiles(juce::File::findFiles, false, "*.wav").size(),
              kFactoryPrograms + static_cast<int>(user.size()));
    EXPECT_TRUE(scratch.file("kit").getChildFile(kFactorySfz).existsAsFile());
    expectKit(scratch.file("kit").getChildFile(kUserSfz), user);
}

TEST(KitExportTest, AnInterruptedExportLeavesOnlyCompleteFiles)
{
    const ScratchFolder scratch;
    const auto dir = scratch.file("kit");
    // Long renders keep the export busy while the signal arrives. No --rate is passed, so kRate
    // must equal the program's default; a complete file then has 20 * 48000 = 960000 frames.
    constexpr int kSeconds = 20, kRate = 48000;
    constexpr auto kPoll = std::chrono::milliseconds(2);
    constexpr auto kGiveUp = std::chrono::seconds(60);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const std::string dirPath = dir.getFullPathName().toStdString(), seconds = std::to_string(kSeconds);
        execl(TALMO_RENDER_BINARY, "talmo-render", "--export-factory", dirPath.c_str(), "--seconds", seconds.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the test program's own
        // exit handlers, and 127 then fails the exit code check below.
        _exit(127);
    }

    const auto start = std::chrono::steady_clock::now();
    // Temporary files are hidden ones in the same folder, so the first visible WAV is a finished
    // file.
    constexpr int kVisibleFiles = juce::File::findFiles | juce::File::ignoreHiddenFiles;
    while (dir.findChildFiles(kVisibleFiles, false, "*.wav").isEmpty() &&
           std::chrono::steady_clock::now() - start < kGiveUp)
        std::this_thread::sleep_for(kPoll);
    // Sent after a timeout as well, so that waitpid does not have to wait for the whole export.
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if the signal itself killed the program; it has to catch SIGINT and exit by its own
    // code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitInterrupted);

    const auto wavs = dir.findChildFiles(kVisibleFiles, false, "*.wav");
    EXPECT_GT(wavs.size(), 0);
    EXPECT_LT(wavs.size(), kFactoryPrograms) << "the export ended before the interruption";
    for (const auto& f : wavs)
    {
        const auto channels = readWav(f);
        ASSERT_EQ(channels.size(), 2u) << f.getFileName();
        EXPECT_EQ(channels[0].size(), static_cast<size_t>(kSeconds * kRate)) << f.getFileName();
    }
    EXPECT_TRUE(dir.findChildFiles(juce::File::findFiles, false, ".*").isEmpty()) << "temporary files left";
    EXPECT_FALSE(dir.getChildFile(kFactorySfz).exists());
}

TEST(KitExportTest, NormalisesEachFileOnItsOwnAndChecksEveryTargetFirst)
{
    const ScratchFolder scratch;
    auto args = exportArgs(scratch, "kit");
    args.insert(args.end(), { "--normalize-peak", "-1", "--bits", "32f" });
    // Removes the helper's "--bits", "16", found at positions 6 and 7, and leaves the "--bits",
    // "32f" appended above as the only depth.
    args.erase(std::find(args.begin(), args.end(), "16") - 1, std::find(args.begin(), args.end(), "16") + 1);
    const auto run = runTool(args);
    ASSERT_EQ(run.code, kExitOk) << run.err;
    TalmoAudioProcessor processor;
    for (const int k : { 0, 13, 57, 99 })
    {
        const auto name = kitFileName(k, processor.getProgramName(k).toStdString());
        SCOPED_TRACE(name);
        const auto channels = readWav(scratch.file("kit").getChildFile(juce::String(name)));
        ASSERT_EQ(channels.size(), 2u);
        EXPECT_NEAR(analyse(channels, kExportRate).truePeakDbtp, -1.0, 0.01);
    }

    // A kit file name taken by a folder is refused before anything renders: the same rules as -o.
    const auto blocked = scratch.file("blocked");
    // The blocked name is number 42, so an export that checked targets one at a time would already
    // have written files 0 to 41.
    ASSERT_TRUE(blocked.getChildFile(juce::String(kitFileName(42, processor.getProgramName(42).toStdString())))
                    .createDirectory());
    const auto refused = runTool(exportArgs(scratch, "blocked"));
    EXPECT_EQ(refused.code, kExitUsage);
    EXPECT_NE(refused.err.find("is a folder; give a file name"), std::string::npos) << refused.err;
    EXPECT_TRUE(blocked.findChildFiles(juce::File::findFiles, false).isEmpty()) << "nothing half-done";
}
