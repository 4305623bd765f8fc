#pragma once

#include "RenderCommand.h"

#include <juce_core/juce_core.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace talmo::cli::test
{

/** A fresh folder under the system's temporary folder, created once per test run. */
std::string scratchHome();

/** A new empty folder for one test, removed with the object. */
struct ScratchFolder
{
    ScratchFolder();
    ~ScratchFolder();
    juce::File file(const std::string& name) const { return folder.getChildFile(juce::String(name)); }
    std::string path(const std::string& name) const { return file(name).getFullPathName().toStdString(); }
    juce::File folder;
};

/** Writes a user bank file into the scratch home for the life of the object; the slots are
    slot number, name and values. */
struct UserBank
{
    struct Slot
    {
        int slot;
        std::string name;
        std::map<std::string, float> values;
    };
    explicit UserBank(const std::vector<Slot>& slots);
    ~UserBank();
    juce::File file;
};

/** One in-process run of the command. */
struct Run
{
    int code = -1;
    std::string out, err;
    std::string stdoutBytes;
};

Run runTool(const std::vector<std::string>& args, int threads = 0);

/** A run of the built talmo-render in a child process, its standard streams going to files. */
struct ChildRun
{
    std::vector<std::string> args;
    std::string folder;     // working folder
    std::string home;       // HOME of the child
    std::string stdoutPath; // where standard output goes (a file, or a device node made by the test)
    bool appendStdout = false; // open it for appending instead of truncating
    std::string stderrPath;
    int uid = -1;                // run as this user and group when not -1 (needs root)
    long long fileSizeLimit = -1; // RLIMIT_FSIZE in bytes when not -1 (SIGXFSZ ignored)
    unsigned timeLimitSeconds = 0; // when not 0, SIGALRM ends a child still running after that long
};

/** Runs the child and returns its exit code (128 + signal when killed). */
int runChild(const ChildRun& run);

std::string fileText(const std::string& path);

/** The float channels of a WAV file read back with JUCE's reader (empty when it cannot be read). */
std::vector<std::vector<float>> readWav(const juce::File& file, double* rate = nullptr, int* bits = nullptr);

} // namespace talmo::cli::test
