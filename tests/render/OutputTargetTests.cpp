// What talmo-render does with whatever stands at an output path, run as the built program: as root (where a
// rename would replace even a device node) and as an ordinary user. Device nodes are made here with mknod in
// a scratch folder; no test points at the machine's own /dev/null or /dev/full.
#include "RenderTestSupport.h"

#include "CliError.h"
#include "FactoryPresets.h"
#include "state/BankFile.h"
#include "state/PresetManager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace talmo::cli;
using namespace talmo::cli::test;

namespace
{
// Used as both user ID and group ID when files are handed over.
constexpr int kNobody = 65534;
constexpr const char* kPreset = "k.talmopreset";
// Differs from the start of a WAV, so an untouched file cannot be mistaken for a rendered one.
constexpr const char* kOldBytes = "old bytes, not a WAV";

// What prepare puts in place before the program runs.
enum class Stands
{
    Nothing,
    OldFile,      // a regular file holding kOldBytes, mode 0640
    LinkToFile,   // a symlink to "real.wav", which holds kOldBytes
    LinkToNothing, // a symlink to "real.wav", which does not exist yet
    LinkToDevice, // a symlink to "null", a character device 1,3
    Null,         // character device 1,3
    Full,         // character device 1,7
    Fifo,         // with a reader
    Folder,
    HardLinkToInput, // another name for the preset file the render reads
    ReadOnlyFolder   // the output's folder belongs to root and is not writable for others
};

// What expectLeft must find at TargetCase::at once the program has ended.
enum class Left
{
    Nothing,
    Wav,          // a regular file with the render's bytes
    WavKeptMode,  // the same, still mode 0640
    LinkToWav,    // still a symlink to "real.wav", which now holds the render's bytes
    LinkToDevice, // still a symlink, "null" still the device
    Null,
    Full,
    FifoGotWav, // still a FIFO; the reader received the render's bytes
    Folder,
    Input // the preset file, unchanged
};

// One row of the table. output is passed to -o as it stands, because the messages must quote it
// unchanged; at names the same place in a form that lstat can look at, so "out.wav/" is paired
// with "out.wav".
struct TargetCase
{
    const char* what;
    Stands stands;
    std::string output; // relative to the case's folder
    int code;
    std::string says;   // part of the one line on standard error ("" for success: no line)
    Left left;
    std::string at;     // the name checked afterwards (the output without a trailing '/')
};

// The first row must stay a plain new file with nothing in its way: runTable also uses it to lay
// out the folder for the reference render. Rows that write through a link, a device or a FIFO
// expect that object to survive, and refused rows expect it unchanged.
const TargetCase kCases[] = {
    { "new file", Stands::Nothing, "out.wav", kExitOk, "", Left::Wav, "out.wav" },
    { "existing file", Stands::OldFile, "out.wav", kExitOk, "", Left::WavKeptMode, "out.wav" },
    { "symlink to a file", Stands::LinkToFile, "out.wav", kExitOk, "", Left::LinkToWav, "out.wav" },
    { "dangling symlink", Stands::LinkToNothing, "out.wav", kExitOk, "", Left::LinkToWav, "out.wav" },
    { "symlink to a device", Stands::LinkToDevice, "out.wav", kExitOk, "", Left::LinkToDevice, "out.wav" },
    { "character device 1,3", Stands::Null, "null", kExitOk, "", Left::Null, "null" },
    { "character device 1,7", Stands::Full, "full", kExitFailure, "-o full: cannot write (no space left on device)",
      Left::Full, "full" },
    { "FIFO with a reader", Stands::Fifo, "pipe", kExitOk, "", Left::FifoGotWav, "pipe" },
    { "a folder", Stands::Folder, "out.wav", kExitUsage, "-o out.wav: is a folder; give a file name", Left::Folder,
      "out.wav" },
    { "a folder with '/'", Stands::Folder, "out.wav/", kExitUsage, "-o out.wav/: ends in '/'", Left::Folder,
      "out.wav" },
    { "a new name with '/'", Stands::Nothing, "out.wav/", kExitUsage, "-o out.wav/: ends in '/'", Left::Nothing,
      "out.wav" },
    { "the input itself", Stands::Nothing, kPreset, kExitUsage,
      "-o k.talmopreset: is the input --preset-file k.talmopreset", Left::Input, kPreset },
    { "the input through a hard link", Stands::HardLinkToInput, "out.wav", kExitUsage,
      "-o out.wav: is the input --preset-file k.talmopreset", Left::Input, "out.wav" },
    { "the input through a relative path", Stands::Nothing, "./sub/../k.talmopreset", kExitUsage,
      "-o ./sub/../k.talmopreset: is the input --preset-file", Left::Input, kPreset },
    { "a missing folder", Stands::Nothing, "missing/out.wav", kExitFailure, "-o missing/out.wav: cannot write, folder", Left::Nothing,
      "missing/out.wav" },
    { "a folder the user may not write", Stands::ReadOnlyFolder, "locked/out.wav", kExitFailure,
      "-o locked/out.wav: cannot write there (permission denied)", Left::Nothing, "locked/out.wav" },
};

struct User
{
    const char* name;
    int uid; // -1: the test's own
};

// Only names the reference WAV inside the folder; the rendering is done by runTable.
std::string render(const std::string& folder)
{
    return folder + "/reference.wav";
}

// Works through kCases for one user. runTable has prepare lay out a folder, runs the program in it
// as a child process and lets expectLeft inspect the result. presetText links the two ends: it is
// the input of the renders and the measure for an input left unchanged.
class OutputTargets : public testing::Test
{
protected:
    // Builds the preset text from factory program 7 with PresetManager::writeValues, so the input
    // file carries the same attributes that the preset code itself writes.
    void SetUp() override
    {
        const auto presets = talmo::buildFactoryPresets();
        const auto& program = presets[7];
        juce::XmlElement root("TalmoPreset");
        root.setAttribute("name", juce::String(program.displayName()));
        PresetManager::writeValues(root, program.values);
        presetText = root.toString().toStdString();
    }

    /** Lays out one case's folder, owned by the user who runs it. False when the machine cannot (no mknod). */
    bool prepare(const TargetCase& c, const std::string& folder, int uid, int& reader)
    {
        const auto at = folder + "/" + c.at;
        // Does nothing for uid -1. lchown changes a symbolic link itself; chown would follow it,
        // and fail on the dangling one.
        const auto own = [&](const std::string& path) {
            if (uid >= 0)
            {
                EXPECT_EQ(lchown(path.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(uid)), 0) << path;
            }
        };
        // EXPECT is used throughout, since ASSERT needs a function that returns void. The return
        // value is kept for the one condition that skips a case, a refused mknod.
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        // Needed by the row that reaches the input through "./sub/../".
        EXPECT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
        EXPECT_TRUE(juce::File(folder + "/" + kPreset).replaceWithText(presetText));
        // The empty name stands for the case's folder itself.
        for (const auto* name : { "", "/sub", "/k.talmopreset" })
            own(folder + name);

        const auto node = [&](const std::string& path, unsigned minor) {
            if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
                return false;
            // The umask takes bits away from the mode given to mknod, so 0666 is set again. The
            // nodes are not handed over with own, and an ordinary user can write to them only
            // through this mode.
            chmod(path.c_str(), 0666);
            return true;
        };
        switch (c.stands)
        {
            case Stands::Nothing: break;
            case Stands::OldFile:
                EXPECT_TRUE(juce::File(at).replaceWithText(kOldBytes));
                // 0640 differs from the usual mode of a new file, so a target that was replaced
                // without carrying its mode over shows up in expectLeft.
                chmod(at.c_str(), 0640);
                own(at);
                break;
            case Stands::LinkToFile:
                EXPECT_TRUE(juce::File(folder + "/real.wav").replaceWithText(kOldBytes));
                // The link target is relative and resolves from the link's own folder, whatever
                // folder the program runs in.
                EXPECT_EQ(symlink("real.wav", at.c_str()), 0);
                own(folder + "/real.wav");
                own(at);
                break;
            case Stands::LinkToNothing:
                EXPECT_EQ(symlink("real.wav", at.c_str()), 0);
                own(at);
                break;
            case Stands::LinkToDevice:
                if (!node(folder + "/null", 3))
                    return false;
                EXPECT_EQ(symlink("null", at.c_str()), 0);
                own(at);
                break;
            // The two device cases pass on the result of node, so a machine without mknod skips
            // them instead of failing.
            case Stands::Null:
                return node(at, 3);
            case Stands::Full:
                return node(at, 7);
            case Stands::Fifo:
                EXPECT_EQ(mkfifo(at.c_str(), 0666), 0);
                own(at);
                // Opened before the writer, so the writer's open never waits; read after it has finished.
                reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
                EXPECT_GE(reader, 0);
                // Nothing reads until the program has ended, so the pipe must hold the whole WAV
                // or the writer would block. The call returns the capacity really set: 1 MB is
                // asked for and 65536 bytes are enough, as 0.2 s of 16-bit stereo at 48000 Hz
                // takes 38400 bytes plus the header.
                EXPECT_GE(fcntl(reader, F_SETPIPE_SZ, 1 << 20), 1 << 16) << "room for the whole render";
                break;
            case Stands::Folder:
                EXPECT_EQ(mkdir(at.c_str(), 0755), 0);
                own(at);
                break;
            // No own is needed: both names share one inode, which was handed over with the preset
            // file above.
            case Stands::HardLinkToInput: EXPECT_EQ(link((folder + "/" + kPreset).c_str(), at.c_str()), 0); break;
            // own is left out on purpose here. When root prepares the case for another uid, the
            // folder stays root's with mode 0755, so that uid may enter it but not create files.
            case Stands::ReadOnlyFolder: EXPECT_EQ(mkdir((folder + "/locked").c_str(), 0755), 0); break;
        }
        return true;
    }

    // Checks the state after the run. wav holds the bytes of the reference render; reader is the
    // open end of the FIFO, or -1 for the other cases, and stays open for the caller to close.
    void expectLeft(const TargetCase& c, const std::string& folder, const std::string& wav, int reader)
    {
        const auto at = folder + "/" + c.at;
        struct stat st {}, target {};
        // lstat looks at the link itself, so a symbolic link that was replaced by a regular file
        // is noticed, and a dangling one still counts as existing.
        const bool exists = lstat(at.c_str(), &st) == 0;
        // In the comparison, minor(...) with parentheses is the macro from sys/sysmacros.h, while
        // the bare word is the parameter.
        const auto isNode = [&](unsigned minor) {
            return exists && S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == minor;
        };
        switch (c.left)
        {
            // lstat also fails when the parent folder is missing, so this covers "missing/out.wav"
            // too.
            case Left::Nothing: EXPECT_FALSE(exists); break;
            case Left::Wav:
            case Left::WavKeptMode:
                ASSERT_TRUE(exists && S_ISREG(st.st_mode));
                // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary
                // content.
                EXPECT_TRUE(fileText(at) == wav) << "the render's bytes";
                if (c.left == Left::WavKeptMode)
                {
                    // The mask drops the file type from st_mode and keeps the permission bits with
                    // setuid, setgid and sticky.
                    EXPECT_EQ(st.st_mode & 07777, 0640u);
                }
                break;
            case Left::LinkToWav:
            {
                ASSERT_TRUE(exists && S_ISLNK(st.st_mode)) << "the link stays a link";
                EXPECT_EQ(juce::File(at).getLinkedTarget().getFileName(), "real.wav");
                EXPECT_TRUE(fileText(folder + "/real.wav") == wav);
                break;
            }
            case Left::LinkToDevice:
                ASSERT_TRUE(exists && S_ISLNK(st.st_mode));
                // stat is given the device's own name, not the link, to see that the node behind
                // the link was not replaced.
                ASSERT_EQ(stat((folder + "/null").c_str(), &target), 0);
                EXPECT_TRUE(S_ISCHR(target.st_mode));
                break;
            case Left::Null: EXPECT_TRUE(isNode(3)) << "still the device"; break;
            case Left::Full: EXPECT_TRUE(isNode(7)) << "still the device"; break;
            case Left::FifoGotWav:
            {
                EXPECT_TRUE(exists && S_ISFIFO(st.st_mode));
                std::string got;
                char buffer[65536];
                // Ends at 0, when the pipe is empty and its writer has gone, or at -1 if no data
                // is ready; the descriptor is non-blocking, so the loop cannot hang.
                for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
                    got.append(buffer, static_cast<size_t>(n));
                EXPECT_TRUE(got == wav) << got.size() << " bytes read, " << wav.size() << " rendered";
                break;
            }
            case Left::Folder:
                ASSERT_TRUE(exists && S_ISDIR(st.st_mode));
                // The folder must also stay empty: nothing may be written inside it under some
                // other name.
                EXPECT_TRUE(juce::File(at).findChildFiles(juce::File::findFilesAndDirectories, false).isEmpty());
                break;
            // For the hard link case this reads the second name, which would hold other bytes if a
            // rename had replaced it.
            case Left::Input: EXPECT_EQ(fileText(at), presetText) << "the input is untouched"; break;
        }
        // Nothing half-done: no temporary file beside the target.
        for (const auto& f : juce::File(folder).findChildFiles(juce::File::findFiles, true, ".*"))
            ADD_FAILURE() << "left behind: " << f.getFullPathName();
    }

    // Runs the table once for the given user. ASSERT is used only for the reference render,
    // without which no row could be judged; a failing row is recorded and the next one still runs.
    void runTable(const User& user)
    {
        const ScratchFolder scratch;
        // With a uid given, the test creates the files as root, so the folders are handed over for
        // the child to work in them.
        if (user.uid >= 0)
            chown(scratch.folder.getFullPathName().toRawUTF8(), static_cast<uid_t>(user.uid),
                  static_cast<gid_t>(user.uid));
        // Stands beside the case folders, so files the program may put in its home do not appear
        // in the sweep of expectLeft.
        const auto home = scratch.path("home");
        mkdir(home.c_str(), 0755);
        if (user.uid >= 0)
            chown(home.c_str(), static_cast<uid_t>(user.uid), static_cast<gid_t>(user.uid));

        // The expected bytes: the same render into a plain new file, in process.
        const auto refFolder = scratch.path("reference");
        int unused = -1;
        ASSERT_TRUE(prepare(kCases[0], refFolder, -1, unused));
        // The render options must stay equal to those in run.args below, or the bytes compared in
        // expectLeft would differ. The paths are absolute here because this run does not change
        // its folder.
        const auto made = runTool({ "--preset-file", refFolder + "/" + kPreset, "--seconds", "0.2", "--bits", "16",
                                    "-o", render(refFolder) });
        ASSERT_EQ(made.code, kExitOk) << made.err;
        const auto wav = fileText(render(refFolder));

        int skipped = 0;
        for (size_t i = 0; i < std::size(kCases); ++i)
        {
            const auto& c = kCases[i];
            SCOPED_TRACE(testing::Message() << user.name << ": " << c.what << " (-o " << c.output << ")");
            if (c.stands == Stands::ReadOnlyFolder && geteuid() == 0 && user.uid < 0)
                continue; // root may write anywhere
            // A fresh folder per row, for example "case3", so nothing left by one row can
            // influence the next.
            const auto folder = scratch.path("case" + std::to_string(i));
            int reader = -1;
            // Returns false before a reader is opened, so there is nothing to close when the case
            // is skipped.
            if (!prepare(c, folder, user.uid, reader))
            {
                ++skipped;
                continue;
            }
            ChildRun run;
            // Names are relative to run.folder, so the messages show them just as the table spells
            // them.
            run.args = { "--preset-file", kPreset, "--seconds", "0.2", "--bits", "16", "-o", c.output };
            run.folder = folder;
            run.home = home;
            // Output is captured outside the case's folder, where it cannot be taken for something
            // the program left behind.
            run.stdoutPath = scratch.path("stdout" + std::to_string(i));
            run.stderrPath = scratch.path("stderr" + std::to_string(i));
            run.uid = user.uid;
            EXPECT_EQ(runChild(run), c.code);
            const auto err = fileText(run.stderrPath);
            // Success has to be silent on standard error; a failure has to give its one line and
            // nothing more.
            if (c.says.empty())
                EXPECT_EQ(err, "");
            else
            {
                EXPECT_NE(err.find("talmo-render: " + c.says), std::string::npos) << err;
                EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            }
            expectLeft(c, folder, wav, reader);
            // Closed only now, because expectLeft reads the WAV from the pipe: once both ends are
            // closed, its content is lost.
            if (reader >= 0)
                ::close(reader);
        }
        if (skipped > 0)
            std::cout << "[   NOTE   ] " << user.name << ": " << skipped
                      << " device cases skipped: this machine does not allow mknod\n";
    }

    std::string presetText;
};
} // namespace

TEST_F(OutputTargets, EachKindOfPathGetsItsExitCodeMessageAndWhatIsLeft)
{
    if (geteuid() == 0)
        runTable({ "root", -1 });
    else
        std::cout << "[   NOTE   ] not root: the table runs as this user only\n";

    // An ordinary user: nobody, when this process may switch to it and nobody can run the program.
    if (geteuid() != 0)
    {
        runTable({ "this user", -1 });
        return;
    }
    // A trial run with --version comes first. If it fails, the uid cannot use the program at all,
    // for example because a folder above it is closed to others, and the rows would fail for that
    // reason instead of their own.
    const ScratchFolder probe;
    ChildRun version;
    version.args = { "--version" };
    version.folder = "/";
    version.home = "/nonexistent";
    version.stdoutPath = probe.path("version");
    version.stderrPath = probe.path("version-err");
    version.uid = kNobody;
    chown(probe.folder.getFullPathName().toRawUTF8(), kNobody, kNobody);
    if (runChild(version) != kExitOk)
    {
        std::cout << "[   NOTE   ] the ordinary-user run is skipped: the program does not run as uid " << kNobody
                  << " here\n";
        return;
    }
    runTable({ "nobody", kNobody });
}

namespace
{
/** A character device node 1,7 (a disk that is always full) in the folder; false when mknod is not allowed. */
bool makeFullDevice(const std::string& path)
{
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        return false;
    chmod(path.c_str(), 0666);
    return true;
}

// Prepares a child run in the scratch folder, which also serves as its home; the user bank test
// relies on that. Further settings such as uid or limits are added by the caller. Runs in the same
// folder share the names "stdout" and "stderr", so results must be read before the next run.
ChildRun childIn(const ScratchFolder& scratch, std::vector<std::string> args)
{
    ChildRun run;
    run.args = std::move(args);
    run.folder = scratch.folder.getFullPathName().toStdString();
    run.home = run.folder;
    run.stdoutPath = scratch.path("stdout");
    run.stderrPath = scratch.path("stderr");
    return run;
}
} // namespace

TEST(StandardOutput, ReportsThatCannotBeWrittenAreAFailureWithTheReason)
{
    const ScratchFolder scratch;
    const auto full = scratch.path("full");
    if (!makeFullDevice(full))
        GTEST_SKIP() << "this machine does not allow mknod";
    // Covers the kinds of output that go to standard output: list, help, version, analysis, JSON
    // and, with "-o -", the WAV itself.
    const std::vector<std::vector<std::string>> commands = {
        { "--list" }, { "--list", "--json" }, { "--help" }, { "--version" },
        { "--preset", "3", "--seconds", "0.2", "--analyze" }, { "--preset", "3", "--seconds", "0.2", "--json" },
        { "--preset", "3", "--seconds", "0.2", "-o", "-" },
    };
    for (const auto& args : commands)
    {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args.back() : std::string()));
        auto run = childIn(scratch, args);
        // Only standard output goes to the full device; standard error stays a regular file, so
        // the reason can be read.
        run.stdoutPath = full;
        EXPECT_EQ(runChild(run), kExitFailure);
        const auto err = fileText(run.stderrPath);
        EXPECT_NE(err.find("cannot write to standard output (no space left on device)"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        struct stat st {};
        // stat shows whether the device node is still in place or was replaced by a regular file.
        ASSERT_EQ(stat(full.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    // /dev/stdout is the process's own standard output, whatever it is: here a file opened for appending,
    // which keeps what it held (a rename over it would not).
    {
        auto run = childIn(scratch, { "--preset", "3", "--seconds", "0.2", "--analyze", "-o", "/dev/stdout" });
        // The last argument keeps the line feed as it is; the default of replaceWithText would
        // write a carriage return too, and the comparison with "before" below would fail.
        ASSERT_TRUE(juce::File(run.stdoutPath).replaceWithText("before\n", false, false, "\n"));
        run.appendStdout = true;
        EXPECT_EQ(runChild(run), kExitOk) << fileText(run.stderrPath);
        const auto out = fileText(run.stdoutPath);
        // RIFF opens a WAV file, so it has to come directly after the old line, with no report
        // text in between.
        EXPECT_EQ(out.rfind("before\nRIFF", 0), 0u) << "the WAV follows what the file held";
        EXPECT_NE(fileText(run.stderrPath).find("true peak"), std::string::npos) << "the report goes to standard error";
    }
    // The counterpart to the failures above: with a writable standard output the same command
    // succeeds. appendStdout is left unset, although the path is the one just used.
    auto fine = childIn(scratch, { "--list" });
    EXPECT_EQ(runChild(fine), kExitOk);
    const auto list = fileText(fine.stdoutPath);
    // One line for each of the indices 0 to 199, the last one ended by a line feed too.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 200);
}

// Three independent blocks. The one that may skip comes last, because GTEST_SKIP leaves the whole
// test and would take later blocks with it.
TEST(FileErrors, NameTheirCause)
{
    const ScratchFolder scratch;
    {
        SCOPED_TRACE("a folder as the preset file");
        const auto run = runTool({ "--preset-file", scratch.folder.getFullPathName().toStdString(), "-o",
                                   scratch.path("x.wav") });
        EXPECT_EQ(run.code, kExitFailure);
        EXPECT_NE(run.err.find(": is a folder, not a file"), std::string::npos) << run.err;
    }
    {
        SCOPED_TRACE("no room for the file: the old one stays whole");
        ASSERT_TRUE(scratch.file("out.wav").replaceWithText(kOldBytes));
        auto run = childIn(scratch, { "--seconds", "0.2", "-o", "out.wav" });
        // The limit is far below what the render needs: even 0.2 s of 16-bit mono at 8000 Hz takes
        // 3200 bytes. The write therefore fails part of the way through.
        run.fileSizeLimit = 1000;
        EXPECT_EQ(runChild(run), kExitFailure);
        const auto err = fileText(run.stderrPath);
        EXPECT_NE(err.find("-o out.wav: cannot write (file too large)"), std::string::npos) << err;
        // The old bytes can survive only if the new data did not go into the target itself before
        // it was complete.
        EXPECT_EQ(fileText(scratch.path("out.wav")), kOldBytes);
        EXPECT_TRUE(scratch.folder.findChildFiles(juce::File::findFiles, false, ".*").isEmpty()) << "no temporary file";
    }
    {
        SCOPED_TRACE("a preset file the user may not read");
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to run a child as uid " << kNobody;
        const ScratchFolder locked;
        // The folder is handed over while the file below stays root's with mode 0600, so the
        // refusal can only come from the file.
        chown(locked.folder.getFullPathName().toRawUTF8(), kNobody, kNobody);
        ASSERT_TRUE(locked.file(kPreset).replaceWithText("<TalmoPreset p_l1_tune=\"40\"/>"));
        chmod(locked.path(kPreset).c_str(), 0600); // root's
        auto run = childIn(locked, { "--preset-file", kPreset, "-o", "x.wav" });
        run.uid = kNobody;
        const int code = runChild(run);
        // These codes are taken as a child that did not get as far as running the program, which
        // says nothing about the message under test.
        if (code == 125 || code == 126 || code == 127)
            GTEST_SKIP() << "the program does not run as uid " << kNobody << " here";
        EXPECT_EQ(code, kExitFailure);
        const auto err = fileText(run.stderrPath);
        EXPECT_NE(err.find("--preset-file k.talmopreset: permission denied"), std::string::npos) << err;
    }
}

namespace
{
constexpr unsigned kRefusalSeconds = 20; // a refusal takes milliseconds; a read that blocks or fills memory never ends
// 1073741824 bytes, well above the 64 KB and 4 MB limits that the messages name.
constexpr off_t kHugeFileBytes = off_t { 1 } << 30;

/** What the test puts at a path before the run. */
enum class Put
{
    Fifo,       // a FIFO no one writes to
    LinkToZero, // a symbolic link to /dev/zero
    HugeFile    // a sparse 1 GB file
};

// ASSERT ends only this function; the test that called it goes on with its run.
void put(Put what, const juce::File& at)
{
    // The user bank lies several folders deep, and these do not exist yet in a new scratch folder.
    at.getParentDirectory().createDirectory();
    const auto path = at.getFullPathName().toStdString();
    switch (what)
    {
        case Put::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
        // The file object is the target and the argument is the link to be made, so this creates a
        // link at the given path that leads to /dev/zero.
        case Put::LinkToZero: ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(at, true)); break;
        case Put::HugeFile:
            // truncate works only on an existing file. It then extends the file with a hole that
            // reads as zeros and takes up almost no disk space.
            ASSERT_TRUE(at.create());
            ASSERT_EQ(truncate(path.c_str(), kHugeFileBytes), 0);
            break;
    }
}

struct InputCase
{
    const char* what;
    Put put;
    bool bank; // at the user bank's place, played with --preset 150; else the --preset-file
    int code;
    const char* says;
};
} // namespace

TEST(FileErrors, InputsThatAreNotRegularFilesOrTooLargeAreRefusedAtOnceWithTheirCause)
{
    // The same obstacle gives kExitFailure for a --preset-file and kExitUsage for the user bank.
    // The line feed at the end of each text makes sure that the cause closes the message.
    const InputCase cases[] = {
        { "preset file: a FIFO", Put::Fifo, false, kExitFailure, "--preset-file in: is not a regular file\n" },
        { "preset file: /dev/zero", Put::LinkToZero, false, kExitFailure, "--preset-file in: is not a regular file\n" },
        { "preset file: 1 GB", Put::HugeFile, false, kExitFailure, "--preset-file in: is larger than 64 KB\n" },
        { "user bank: a FIFO", Put::Fifo, true, kExitUsage, "cannot be read (is not a regular file)\n" },
        { "user bank: /dev/zero", Put::LinkToZero, true, kExitUsage, "cannot be read (is not a regular file)\n" },
        { "user bank: 1 GB", Put::HugeFile, true, kExitUsage, "cannot be read (is larger than 4 MB)\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ScratchFolder scratch;
        // childIn makes the scratch folder the child's home, so the program looks for its user
        // bank below it and not in the home of whoever runs the tests.
        const auto bankFile =
            scratch.folder.getChildFile(".config/QuenvoAudio/TALMO").getChildFile(talmo::BankFile::kFileName);
        put(c.put, c.bank ? bankFile : scratch.file("in"));
        // Index 150 lies among the user slots, which start at 100, so the program has to read the
        // bank to resolve it.
        auto run = childIn(scratch, c.bank ? std::vector<std::string> { "--preset", "150", "-o", "x.wav" }
                                           : std::vector<std::string> { "--preset-file", "in", "-o", "x.wav" });
        // Turns a read that would block or go on without end into a failed case, so the test run
        // itself cannot hang.
        run.timeLimitSeconds = kRefusalSeconds;
        EXPECT_EQ(runChild(run), c.code);
        const auto err = fileText(run.stderrPath);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(scratch.file("x.wav").exists());
    }
}
