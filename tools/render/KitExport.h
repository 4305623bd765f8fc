#pragma once

#include "OutputFile.h"
#include "ProcessorRender.h"
#include "RenderOptions.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace talmo::cli
{

class Progress;

struct KitRequest
{
    std::string folder;
    bool includeUser = false;
    PlayRequest play;
    SampleFormat format = SampleFormat::Int24;
    bool mono = false;
    std::vector<ParamSetting> settings; // applied to every program
    int threads = 0;                    // 0: one per core
    InputFiles inputs;                  // files no kit file may replace
    std::optional<double> normalizePeak; // dBTP each file's true peak is brought to
};

struct KitFile
{
    int program = 0;
    std::string fileName;
};

struct KitResult
{
    std::vector<KitFile> files;
    std::vector<std::string> sfzFiles;
};

/** Renders the 100 factory programs (and, asked to, every filled user slot) into the folder, in
    parallel but each from a fresh processor, so the files are those of a serial run; then writes the
    SFZ kits. Every target is checked before the first render; every file is written through a temporary file,
    so an interruption leaves only complete files. With includeUser, a user bank that cannot be read is a file
    error before anything is written. */
KitResult exportKit(const KitRequest& request, Progress& progress, const std::atomic<bool>* cancel);

/** "NNN CATEGORY - NAME.wav", made legal for file systems. */
std::string kitFileName(int program, const std::string& displayName);

constexpr int kFactoryPrograms = 100;
constexpr const char* kFactorySfz = "TALMO Factory.sfz";
constexpr const char* kUserSfz = "TALMO User.sfz";

} // namespace talmo::cli
