/*
 * Runs a separate writer process against a bank file and checks what that file holds afterwards.
 * One test kills a writer that rewrites the bank in a loop and compares the bytes left behind with
 * two reference banks made beforehand. The other lets two writers save into neighbouring slots of
 * one bank at the same time and reads the slot names back. Children are started with a pipe on
 * their standard output, so a start can block until the child has printed something, and waiting
 * for a pid yields the exit status or signal the tests judge.
 */
#include "../TemporaryHome.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
constexpr const char* kBankFile = "user_presets.xml";
constexpr int kKills = 60;
constexpr int kRounds = 1000;   // saves of each sharing writer
constexpr int kOwnSlots = 2;    // slots each of them saves into in turn

// A file that cannot be opened reads as an empty string, which the comparisons in the tests then
// reject.
std::string bytesOf(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/** Starts the writer and returns its pid; with a pipe, waits until it says it is writing. With input, its
    standard input is a pipe whose writing end input receives. */
pid_t spawnWriter(const fs::path& folder, std::vector<std::string> args, bool waitForStart, int* input = nullptr)
{
    int out[2], in[2] = { -1, -1 };
    if (pipe(out) != 0 || (input != nullptr && pipe(in) != 0))
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (input != nullptr)
    {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        // The child drops its copy of the writing end, which belongs to the parent alone; holding
        // it would keep its own input from reaching end of file.
        posix_spawn_file_actions_addclose(&actions, in[1]);
    }
    // The program path becomes argv[0] and the folder argv[1], so { "once", "A" } arrives as
    // argv[2] and argv[3].
    args.insert(args.begin(), { TALMO_BANK_WRITER, folder.string() });
    std::vector<char*> argv;
    // These pointers refer into the strings of args, so args must not change from here until the
    // spawn has returned.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, TALMO_BANK_WRITER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the writing end closed, the read below also returns when the child
    // dies before it prints.
    close(out[1]);
    if (input != nullptr)
    {
        close(in[0]);
        *input = in[1];
    }
    if (rc == 0 && waitForStart)
    {
        char c;
        (void) read(out[0], &c, 1);
    }
    close(out[0]);
    return rc == 0 ? pid : -1;
}

// Returns the raw wait status, to be taken apart with WIFEXITED, WEXITSTATUS or WIFSIGNALED.
int waitFor(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string writeOnce(const fs::path& folder, const char* which)
{
    const pid_t pid = spawnWriter(folder, { "once", which }, false);
    EXPECT_GT(pid, 0);
    const int status = waitFor(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return bytesOf(folder / kBankFile);
}

/** Slot number to name, as the bank file holds them. */
std::map<int, std::string> slotNames(const std::string& bank)
{
    // The pattern itself contains a parenthesis followed by a quote, hence the re delimiter of the
    // raw string.
    static const std::regex preset(R"re(slot="(\d+)"\s+name="([^"]*)")re");
    std::map<int, std::string> names;
    for (std::sregex_iterator it(bank.begin(), bank.end(), preset), end; it != end; ++it)
        names[std::stoi((*it)[1])] = (*it)[2];
    return names;
}
} // namespace

TEST(BankCrash, AKilledSaveLeavesTheOldOrTheNewBankNeverABrokenOne)
{
    const talmo::test::TemporaryHome home("talmo-crash-tests");
    ASSERT_TRUE(home.ok());
    const fs::path folder = fs::temp_directory_path() / ("talmo-crash-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // B is written last and stays on disk, so a kill that comes before the first save of the loop
    // still finds a known bank.
    const auto a = writeOnce(folder, "A"), b = writeOnce(folder, "B");
    ASSERT_FALSE(a.empty());
    ASSERT_NE(a, b);

    std::mt19937 rng(42);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int sawA = 0, sawB = 0;
    for (int k = 0; k < kKills; ++k)
    {
        const pid_t pid = spawnWriter(folder, { "loop" }, true);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        const int status = waitFor(pid);
        // The loop mode does not end by itself, so a normal exit would mean that no save was
        // interrupted.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was killed, not finished";
        const auto now = bytesOf(folder / kBankFile);
        ASSERT_TRUE(now == a || now == b) << "kill " << k << " left " << now.size() << " bytes";
        (now == a ? sawA : sawB)++;
    }
    EXPECT_GT(sawA + sawB, 0);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TEST(BankCrash, TwoInstancesSavingInTurnNeverLoseASlotOfTheOther)
{
    const talmo::test::TemporaryHome home("talmo-crash-tests");
    ASSERT_TRUE(home.ok());
    const fs::path folder = home.folder() / "presets";
    // The writers start at slots 0 and 2, so one owns slots 0 and 1 and the other slots 2 and 3.
    const int firsts[] = { 0, kOwnSlots };
    pid_t pids[2];
    int inputs[2];
    for (int w = 0; w < 2; ++w)
    {
        pids[w] = spawnWriter(folder, { "share", std::to_string(firsts[w]), std::to_string(kOwnSlots),
                                        std::to_string(kRounds) },
                              true, &inputs[w]);
        ASSERT_GT(pids[w], 0);
    }
    for (const int input : inputs) // both start at once
    {
        EXPECT_EQ(write(input, "g", 1), 1);
        close(input);
    }
    for (int w = 0; w < 2; ++w)
    {
        const int status = waitFor(pids[w]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "writer " << w << " (3: a save failed, 4: a slot it saved was lost)";
    }

    // The last two of the 1000 rounds are 998 and 999, so slots 0 to 3 end as "W0 998", "W0 999",
    // "W2 998" and "W2 999".
    std::map<int, std::string> expected;
    for (const int first : firsts)
        for (int k = 0; k < kOwnSlots; ++k)
            expected[first + k] = "W" + std::to_string(first) + " " + std::to_string(kRounds - kOwnSlots + k);
    EXPECT_EQ(slotNames(bytesOf(folder / kBankFile)), expected) << "every slot holds its last save";
}
