/*
 * Runs talmo-render's --match as a user would and checks exit codes, messages and written files.
 * Most runs go through runTool; the interruption test starts the real program as a child process,
 * because it needs a signal and a true exit status. A successful match is proved by a second run,
 * which plays the saved preset and must give the very samples of the match's WAV. Each test works
 * in its own scratch folder, so no test depends on files of another.
 */
#include "RenderTestSupport.h"

#include "CliError.h"
#include "FactoryPresets.h"
#include "PresetFile.h"
#include "SearchSpace.h"
#include "TestKicks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace talmo::cli;
using namespace talmo::cli::test;

namespace
{
constexpr int kRate = 32000;

/** The match written as m.wav, at the reference's rate, and its preset m.talmopreset playing the same samples. */
void expectThePresetFilePlaysTheWrittenMatch(const ScratchFolder& scratch, int referenceRate = kRate)
{
    double rate = 0;
    const auto written = readWav(scratch.file("m.wav"), &rate);
    EXPECT_EQ(rate, referenceRate);
    // Two empty reads would compare equal at the end, so an unreadable or empty match has to stop
    // the check here.
    ASSERT_FALSE(written.empty());
    // The replay goes through the preset's text form and is compared without tolerance: a value
    // rounded on saving, or one missing from the file, would change the samples.
    const auto replay = runTool({ "--preset-file", scratch.path("m.talmopreset"), "--rate", std::to_string(referenceRate),
                                  "-o", scratch.path("replay.wav") });
    ASSERT_EQ(replay.code, kExitOk) << replay.err;
    EXPECT_EQ(replay.err, "");
    EXPECT_EQ(readWav(scratch.file("replay.wav")), written);
}
} // namespace

TEST(MatchCommand, BadOptionsAndReferencesGiveOneLineAndTheExitCodeTheHelpStates)
{
    const ScratchFolder scratch;
    const auto kick = scratch.path("reference.wav"); // read only by the cases that get past the options
    const auto silent = scratch.path("silent.wav");
    const auto longFile = scratch.path("long.wav");
    std::ofstream(scratch.path("notes.txt")) << "a text\n";
    // A constant tenth of a second, 3200 samples, is enough here because these cases end with an
    // error before a search could begin.
    ASSERT_TRUE(talmo::match::kicks::writeWav(kick, std::vector<float>(kRate / 10, 0.1f), kRate));
    ASSERT_TRUE(talmo::match::kicks::writeWav(silent, std::vector<float>(kRate, 0.0f), kRate));
    // This file is silent as well as 11 s long, and the table expects the complaint about its
    // length: the length has to be checked before the level.
    ASSERT_TRUE(talmo::match::kicks::writeWav(longFile, std::vector<float>(11 * kRate, 0.0f), kRate));
    const auto out = scratch.path("out.wav");
    struct Case
    {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    // A reference that can be read but not used, such as a silent or an overlong one, counts as
    // wrong usage. One that cannot be read, or a preset folder that does not exist, counts as a
    // failure. The texts are fragments, looked for anywhere in the message.
    const Case cases[] = {
        { { "--match" }, kExitUsage, "--match needs a value" },
        { { "--match", kick, "--preset", "3" }, kExitUsage, "--match finds the sound itself; it does not take --preset" },
        { { "--match", kick, "--set", "l1_tune=40" }, kExitUsage, "it does not take --set" },
        { { "--match", kick, "--analyze" }, kExitUsage, "it does not take --analyze" },
        { { "--match-seconds", "1", "-o", out }, kExitUsage, "--match-seconds only goes with --match" },
        { { "--save-preset", scratch.path("p.talmopreset"), "-o", out }, kExitUsage, "--save-preset only goes with --match" },
        { { "--match", kick, "--match-seconds", "0" }, kExitUsage, "--match-seconds: '0' is not a length" },
        { { "--match", kick, "--match-seconds", "11" }, kExitUsage, "give seconds from 0.05 to 10" },
        { { "--match", kick, "--match-effort", "5" }, kExitUsage, "--match-effort: '5' is not a factor; give 0.05 to 4" },
        { { "--match-effort", "1", "-o", out }, kExitUsage, "--match-effort only goes with --match" },
        { { "--match", kick, "-o", scratch.folder.getFullPathName().toStdString() }, kExitUsage, "is a folder" },
        { { "--match", kick, "-o", kick }, kExitUsage, "the reference --match" },
        { { "--match", scratch.path("missing.wav") }, kExitFailure, "cannot be read (No such file or directory)" },
        { { "--match", scratch.path("notes.txt") }, kExitFailure, "is not audio that can be read" },
        { { "--match", silent }, kExitUsage, "is silent" },
        { { "--match", longFile }, kExitUsage, "is 11.0 s long" },
        { { "--match", kick, "--save-preset", scratch.path("missing/p.talmopreset") }, kExitFailure, "does not exist" },
    };
    for (const auto& c : cases)
    {
        const auto run = runTool(c.args, 2);
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        EXPECT_EQ(run.code, c.code) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find("talmo-render: "), std::string::npos) << shown;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << shown << "\n" << run.err;
        // Exactly one line break: neither a usage text nor a second message may follow the error.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << "\n" << run.err;
    }
}

TEST(MatchCommand, WritesTheMatchAndAPresetFileThatPlaysItAndReportsAsJson)
{
    const ScratchFolder scratch;
    const auto reference = scratch.path("reference.wav");
    // The reference is itself program 30, so the report further down has to name that program as
    // the nearest factory preset.
    const auto sound = talmo::match::paramsOf(talmo::buildFactoryPresets()[30].values);
    ASSERT_TRUE(talmo::match::kicks::writeWav(reference, talmo::match::kicks::renderKick(sound, kRate, 1.0), kRate));
    // Matching has no business with the user's bank; whether the file exists is noted before the
    // run and must be the same after it.
    const auto bank = userBankFile();
    const bool bankBefore = juce::File(bank).exists();

    // A span near the lower limit of 0.05 s and the least effort accepted keep the run short. How
    // close the match comes is not judged here, just that the files and the report agree with it.
    const auto run = runTool({ "--match", reference, "--match-seconds", "0.15", "--match-effort", "0.05", "-o", scratch.path("m.wav"),
                               "--save-preset", scratch.path("m.talmopreset"), "--json" },
                             2);
    ASSERT_EQ(run.code, kExitOk) << run.err;
    // Fragments of the JSON text, so the spacing after the colons and the order of the first field
    // in factory_preset are part of what is checked.
    for (const char* field : { "\"match_distance_db\": ", "\"factory_preset\": {\"program\": 30,", "\"cents\": ",
                               "\"compared_seconds\": 0.15", "\"interrupted\": false", "\"reference_rate\": 32000" })
        EXPECT_NE(run.out.find(field), std::string::npos) << field << "\n" << run.out;
    // Progress appears on standard error, which keeps it apart from the JSON on standard output.
    EXPECT_NE(run.err.find("matching: "), std::string::npos) << run.err;

    expectThePresetFilePlaysTheWrittenMatch(scratch);
    EXPECT_EQ(juce::File(bank).exists(), bankBefore);
}

// The parent polls the child's error file for progress, sends SIGINT once a tenth of the search is
// reported, then waits for the exit status. Both output files must be complete even though the
// search was cut off.
TEST(MatchCommand, CtrlCStopsTheSearchWithExit130AndTheBestSoFarWritten)
{
    const ScratchFolder scratch;
    const auto reference = scratch.path("reference.wav");
    // A short kick at a low rate, for a quick search also in the sanitizer build.
    constexpr int kLowRate = 8000;
    const auto sound = talmo::match::paramsOf(talmo::buildFactoryPresets()[63].values);
    ASSERT_TRUE(talmo::match::kicks::writeWav(reference, talmo::match::kicks::renderKick(sound, kLowRate, 0.2), kLowRate));
    const auto out = scratch.path("out.txt"), err = scratch.path("err.txt");
    constexpr auto kPoll = std::chrono::milliseconds(5);
    // Ends the wait if the progress line does not appear. The signal is still sent then, so that
    // the child is not left running, and the checks below report what went wrong.
    constexpr auto kGiveUp = std::chrono::seconds(120);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Only calls that are safe after fork in a threaded process, until exec.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // Standard output and error go to files that the parent can read while the child runs. The
        // codes 126 and 127 tell a failed setup and a failed exec apart from the program's own
        // exit codes.
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
            _exit(126);
        const auto m = scratch.path("m.wav"), p = scratch.path("m.talmopreset");
        // The largest budget: the search is far from its end when it is interrupted.
        execl(TALMO_RENDER_BINARY, "talmo-render", "--match", reference.c_str(), "--match-effort", "4", "-o", m.c_str(),
              "--save-preset", p.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    // Interrupted once the search is under way: its first tenth is reported.
    const auto start = std::chrono::steady_clock::now();
    while (fileText(err).find("matching: 10 %") == std::string::npos && std::chrono::steady_clock::now() - start < kGiveUp)
        std::this_thread::sleep_for(kPoll);
    // An interrupt as Ctrl-C gives it, but sent to the child alone, so the test process is not
    // hit.
    kill(child, SIGINT);
    int status = 0;
    // Waiting also reaps the child. A program killed by SIGINT would not count as exited: it has
    // to catch the signal, write its files and return 130 by itself.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), kExitInterrupted) << fileText(err);

    const auto errText = fileText(err), outText = fileText(out);
    // Guards the test itself: had the search finished before the signal came, the files would say
    // nothing about interruption.
    EXPECT_EQ(errText.find("matching: 100 %"), std::string::npos) << "the search ran to its end";
    EXPECT_NE(errText.find("talmo-render: interrupted; the best match found so far was written\n"), std::string::npos)
        << errText;
    EXPECT_NE(outText.find("(interrupted: the best so far)"), std::string::npos) << outText;

    expectThePresetFilePlaysTheWrittenMatch(scratch, kLowRate); // both hold the best so far
}
