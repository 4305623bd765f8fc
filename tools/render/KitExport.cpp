#include "KitExport.h"

#include "CliError.h"
#include "OutputFile.h"
#include "PluginProcessor.h"
#include "Progress.h"
#include "SfzKit.h"
#include "SoundRender.h"
#include "WavEncoder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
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
    if (folder.existsAsFile())
        throw ioError(std::string(kOption) + " " + path + ": is a file, not a folder");
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        throw ioError(std::string(kOption) + " " + path + ": cannot create the folder");
    if (!folder.hasWriteAccess())
        throw ioError(std::string(kOption) + " " + path + ": cannot write there (permission denied)");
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

void writeSfz(const juce::File& folder, const std::string& name, const std::string& title,
              const std::vector<std::string>& samples, const std::atomic<bool>* cancel)
{
    const auto text = SfzKit::text(title, samples);
    writeFileAtomically(folder.getChildFile(name).getFullPathName().toStdString(), text.data(), text.size(),
                        kOption, cancel);
}
} // namespace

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
    const auto folder = prepareFolder(request.folder);
    KitResult result;
    result.files = kitPrograms(request.includeUser);

    const auto& jobs = result.files;
    progress.start(static_cast<int>(jobs.size()));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min(jobs.size(), static_cast<size_t>(request.threads > 0 ? request.threads : cores));

    std::atomic<size_t> next { 0 };
    std::atomic<bool> stop { false };
    std::mutex errorLock;
    std::optional<CliError> firstError;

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
                const auto wav = encodeWav(fileChannels(render, request.mono), render.rate, request.format);
                writeFileAtomically(folder.getChildFile(jobs[i].fileName).getFullPathName().toStdString(),
                                    wav.getData(), wav.getSize(), kOption, cancel);
                progress.finished(jobs[i].fileName);
            }
            catch (const CliError& e)
            {
                const std::lock_guard<std::mutex> guard(errorLock);
                if (!firstError)
                    firstError = e;
                stop.store(true);
            }
            catch (const std::exception& e)
            {
                const std::lock_guard<std::mutex> guard(errorLock);
                if (!firstError)
                    firstError = ioError(std::string(kOption) + ": " + e.what());
                stop.store(true);
            }
        }
    };

    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    progress.close();
    if (firstError)
        throw *firstError;

    std::vector<std::string> factory, user;
    for (const auto& f : jobs)
        (f.program < kFactoryPrograms ? factory : user).push_back(f.fileName);
    writeSfz(folder, kFactorySfz, "TALMO factory kit", factory, cancel);
    result.sfzFiles.push_back(kFactorySfz);
    if (!user.empty())
    {
        writeSfz(folder, kUserSfz, "TALMO user kit", user, cancel);
        result.sfzFiles.push_back(kUserSfz);
    }
    return result;
}

} // namespace talmo::cli
