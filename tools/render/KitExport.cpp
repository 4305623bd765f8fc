/*
 * Renders a set of programs to WAV files on several threads and then writes the SFZ maps that name
 * them. Folder, program list and output targets are settled first, so problems found there stop
 * the export before the first render. The workers share an atomic job counter, a stop flag and one
 * error slot behind a mutex. The maps come last, after every worker has joined without an error.
 */
#include "KitExport.h"

#include "CliError.h"
#include "OutputFile.h"
#include "PluginProcessor.h"
#include "PresetFile.h"
#include "Progress.h"
#include "TextParsing.h"
#include "TruePeak.h"
#include "SfzKit.h"
#include "SoundRender.h"
#include "WavEncoder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace talmo::cli
{

namespace
{
constexpr const char* kOption = "--export-factory";
constexpr const char* kCategorySeparator = " / ";
constexpr int kUserSlots = 100;
static_assert(kFactoryPrograms <= SfzKit::kMaxSamples && kUserSlots <= SfzKit::kMaxSamples,
              "each kit fits on the keys from C1");

juce::File prepareFolder(const std::string& path)
{
    const juce::File folder(absolutePath(path));
    const std::string what = std::string(kOption) + " " + shownText(path);
    if (folder.existsAsFile())
        throw ioError(what + ": is a file, not a folder");
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        throw ioError(what + ": cannot create the folder");
    // Creating files in a folder needs both write and search permission on it.
    if (access(folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        throw ioError(what + ": cannot write there (" + systemReason(errno) + ")");
    return folder;
}

/** Factory programs, then the user slots that hold a sound (selecting an empty one changes nothing). */
std::vector<KitFile> kitPrograms(bool includeUser)
{
    TalmoAudioProcessor probe;
    const auto names = programNames(probe);
    std::vector<KitFile> files;
    for (int k = 0; k < static_cast<int>(names.size()); ++k)
    {
        if (k >= kFactoryPrograms)
        {
            // User slots follow the factory programs in the list, so the first one ends the loop
            // when they are not wanted.
            if (!includeUser)
                break;
            probe.setCurrentProgram(k);
            if (probe.getCurrentProgram() != k)
                continue;
        }
        files.push_back({ k, kitFileName(k, names[static_cast<size_t>(k)]) });
    }
    return files;
}

OutputTarget kitTarget(const juce::File& folder, const std::string& name, const InputFiles& inputs)
{
    return resolveOutput(folder.getChildFile(juce::String(name)).getFullPathName().toStdString(), kOption, inputs);
}

void writeSfz(const juce::File& folder, const std::string& name, const std::string& title,
              const std::vector<std::string>& samples, const InputFiles& inputs, const std::atomic<bool>* cancel)
{
    const auto text = SfzKit::text(title, samples);
    writeOutput(kitTarget(folder, name, inputs), text.data(), text.size(), inputs, cancel);
}
} // namespace

// Program 7 shown as "A / B" becomes "007 A - B.wav"; a name without the separator is kept whole.
// The three-digit number keeps names in program order when sorted and distinct even if two sounds
// share a name. The slash is replaced before JUCE strips the characters that a file name may not
// hold.
std::string kitFileName(int program, const std::string& displayName)
{
    const size_t at = displayName.find(kCategorySeparator);
    char number[16];
    std::snprintf(number, sizeof number, "%03d ", program);
    const std::string label = at == std::string::npos
                                  ? displayName
                                  : displayName.substr(0, at) + " - " +
                                        displayName.substr(at + std::string(kCategorySeparator).size());
    return juce::File::createLegalFileName(juce::String(number + label + ".wav")).toStdString();
}

KitResult exportKit(const KitRequest& request, Progress& progress, const std::atomic<bool>* cancel)
{
    // Checked before the folder is prepared, so a failure here does not even leave a new folder
    // behind.
    if (request.includeUser)
        if (const auto problem = userBankProblem())
            throw ioError("--user: the user bank " + shownText(userBankFile()) + " cannot be read (" + *problem +
                          "); nothing was written");
    const auto folder = prepareFolder(request.folder);
    KitResult result;
    result.files = kitPrograms(request.includeUser);

    // Targets are kept in the order of result.files, because the workers use one index for both.
    std::vector<OutputTarget> targets;
    for (const auto& f : result.files)
        targets.push_back(kitTarget(folder, f.fileName, request.inputs));
    // The result is dropped: the call is made only so that a map name that cannot be resolved is
    // reported before the rendering, not after it.
    kitTarget(folder, kFactorySfz, request.inputs);
    if (request.includeUser)
        kitTarget(folder, kUserSfz, request.inputs);

    const auto& jobs = result.files;
    progress.start(static_cast<int>(jobs.size()));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // There are never more threads than jobs, and a request of zero or less means one per core.
    // The core count itself is raised to at least 1, as the standard library may report 0.
    const size_t threads = std::min(jobs.size(), static_cast<size_t>(request.threads > 0 ? request.threads : cores));

    std::atomic<size_t> next { 0 };
    std::atomic<bool> stop { false };
    std::mutex errorLock;
    std::optional<CliError> firstError;

    // Each pass claims the next index with fetch_add, so no two threads render the same job or
    // write the same target. Exceptions are caught inside, because one that left a thread's
    // function would terminate the program.
    const auto work = [&] {
        while (!stop.load())
        {
            const size_t i = next.fetch_add(1);
            if (i >= jobs.size())
                return;
            try
            {
                SoundPlan plan;
                plan.program = jobs[i].program;
                plan.settings = request.settings;
                const auto render = renderSound(plan, request.play, cancel);
                auto channels = fileChannels(render, request.mono);
                // Scaling follows the mono mix, so the peak is that of the channels as written,
                // and comes before encoding.
                if (request.normalizePeak)
                    normalizeTruePeak(channels, render.rate, *request.normalizePeak); // a silent file stays silent
                const auto wav = encodeWav(channels, render.rate, request.format);
                writeOutput(targets[i], wav.getData(), wav.getSize(), request.inputs, cancel);
                progress.finished(jobs[i].fileName);
            }
            catch (const CliError& e)
            {
                const std::lock_guard<std::mutex> guard(errorLock);
                // Only the first error is kept for the user. Other workers finish or fail the job
                // they are on and then see the stop flag.
                if (!firstError)
                    firstError = e;
                stop.store(true);
            }
            catch (const std::exception& e)
            {
                const std::lock_guard<std::mutex> guard(errorLock);
                // Exceptions of other types are wrapped so that they too carry an exit code.
                if (!firstError)
                    firstError = ioError(std::string(kOption) + ": " + e.what());
                stop.store(true);
            }
        }
    };

    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works as well; with one thread the pool
    // stays empty.
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    progress.close();
    // Thrown only after all threads have joined, since destroying a joinable std::thread
    // terminates the program.
    if (firstError)
        throw *firstError;

    // The split keeps program order, so the samples reach each map in the order of their numbers,
    // however the threads finished.
    std::vector<std::string> factory, user;
    for (const auto& f : jobs)
        (f.program < kFactoryPrograms ? factory : user).push_back(f.fileName);
    writeSfz(folder, kFactorySfz, "TALMO factory kit", factory, request.inputs, cancel);
    result.sfzFiles.push_back(kFactorySfz);
    // With no filled user slot there is no user map, even when user sounds were asked for.
    if (!user.empty())
    {
        writeSfz(folder, kUserSfz, "TALMO user kit", user, request.inputs, cancel);
        result.sfzFiles.push_back(kUserSfz);
    }
    return result;
}

} // namespace talmo::cli
