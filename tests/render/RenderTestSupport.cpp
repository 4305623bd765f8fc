/*
 * Runs the render command for the tests in two ways and supplies the folders, preset bank and file
 * readers they need. runTool calls runCommand inside the test process and collects text and raw
 * bytes in strings; runChild forks and execs the built binary, so that real descriptors, limits,
 * user ids and exit codes come into play. The scratch folders sit in one home per process, which
 * scratchHome makes at its first call. UserBank writes wherever PresetManager's preset folder is,
 * so HOME has to point at that home before a bank is built.
 */
#include "RenderTestSupport.h"

#include "state/PresetManager.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talmo::cli::test
{

std::string scratchHome()
{
    // mkdtemp, not a free name looked up and then made: CTest runs several of these processes at once,
    // and two that picked the same name would share a home and delete each other's folders.
    static const auto home = [] {
        // mkdtemp overwrites the six X characters in place, so the path has to be a mutable string
        // and holds the final name afterwards.
        auto path = juce::File::getSpecialLocation(juce::File::tempDirectory)
                        .getChildFile("talmo-render-tests-XXXXXX")
                        .getFullPathName()
                        .toStdString();
        // Open to all as the temporary folder's other children are: some tests run the tool as nobody.
        if (mkdtemp(path.data()) == nullptr || chmod(path.c_str(), 0755) != 0)
        {
            std::perror("mkdtemp");
            std::abort();
        }
        return path;
    }();
    return home;
}

// The first live folder is "case", the next one "case2". The name is looked up and created in
// separate steps, which works because the home belongs to this process alone.
ScratchFolder::ScratchFolder()
    : folder(juce::File(juce::String(scratchHome())).getNonexistentChildFile("case", "", false))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

// The file name is fixed, so keep one bank alive at a time: a second would overwrite the first,
// and whichever is destroyed first deletes the file for both.
UserBank::UserBank(const std::vector<Slot>& slots)
    : file(PresetManager::presetFolder().getChildFile("user_presets.xml"))
{
    juce::XmlElement root("TalmoUserBank");
    for (const auto& s : slots)
    {
        auto* child = root.createNewChildElement("Preset");
        child->setAttribute("slot", s.slot);
        child->setAttribute("name", juce::String(s.name));
        PresetManager::writeValues(*child, s.values);
    }
    root.writeTo(file);
}

UserBank::~UserBank()
{
    file.deleteFile();
}

Run runTool(const std::vector<std::string>& args, int threads)
{
    Run run;
    std::ostringstream out, err;
    // The sink appends by length, so zero bytes are kept, and it stays apart from the text written
    // to out. It refers to run and the two streams, which therefore have to outlive runCommand.
    CommandIo io { out, err,
                   [&](const void* data, size_t size) {
                       run.stdoutBytes.append(static_cast<const char*>(data), size);
                       return true;
                   },
                   false, nullptr, threads };
    run.code = runCommand(args, io);
    run.out = out.str();
    run.err = err.str();
    return run;
}

int runChild(const ChildRun& run)
{
    std::vector<std::string> argv = { TALMO_RENDER_BINARY };
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    std::vector<char*> argvPointers;
    // The pointers lead into the strings of argv, which must not change from here to execve. All
    // of this is built before the fork because the child may not allocate.
    for (auto& a : argv)
        argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    std::string homeVariable = "HOME=" + run.home;
    // HOME is the whole environment, so nothing set in the test process, such as XDG_CONFIG_HOME,
    // reaches the child.
    char* environment[] = { homeVariable.data(), nullptr };

    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        // Only calls that are safe after fork in a threaded process, until exec.
        const int out = ::open(run.stdoutPath.c_str(), O_WRONLY | O_CREAT | (run.appendStdout ? O_APPEND : O_TRUNC), 0666);
        const int err = ::open(run.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // The files are opened before chdir and before the change of user, so relative paths count
        // from the parent's folder and the parent's rights apply. The exit code tells which step
        // failed: 126 streams or folder, 125 user, 127 exec.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(run.folder.c_str()) != 0)
            _exit(126);
        if (run.fileSizeLimit >= 0)
        {
            // An ignored signal stays ignored across exec, so a write past the limit fails with an
            // error the tool can report instead of killing it.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { static_cast<rlim_t>(run.fileSizeLimit), static_cast<rlim_t>(run.fileSizeLimit) };
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (run.timeLimitSeconds > 0)
        {
            // An ignored SIGALRM would be inherited and the timer would have no effect; by default
            // it kills the child, which gives 128 + 14 = 142 on Linux.
            signal(SIGALRM, SIG_DFL);
            alarm(run.timeLimitSeconds); // the timer outlives exec
        }
        // Groups go first: once setuid has given up root, the process may no longer change them.
        if (run.uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(run.uid)) != 0 ||
                             setuid(static_cast<uid_t>(run.uid)) != 0))
            _exit(125);
        execve(argvPointers[0], argvPointers.data(), environment);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::vector<float>> readWav(const juce::File& file, double* rate, int* bits)
{
    juce::WavAudioFormat wav;
    // The true makes JUCE delete the stream when no reader can be made; otherwise the reader owns
    // it. On failure rate and bits keep the caller's values.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(new juce::FileInputStream(file), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    if (rate != nullptr)
        *rate = reader->sampleRate;
    if (bits != nullptr)
        *bits = static_cast<int>(reader->bitsPerSample);
    std::vector<std::vector<float>> channels;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        channels.emplace_back(buffer.getReadPointer(c), buffer.getReadPointer(c) + buffer.getNumSamples());
    return channels;
}

} // namespace talmo::cli::test
