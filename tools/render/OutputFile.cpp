#include "OutputFile.h"

#include "CliError.h"

#include <juce_core/juce_core.h>

namespace talmo::cli
{

namespace
{
juce::File fileOf(const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path));
}
} // namespace

std::string absolutePath(const std::string& path)
{
    return fileOf(path).getFullPathName().toStdString();
}

void checkWritable(const std::string& path, const std::string& option)
{
    const auto file = fileOf(path);
    const auto folder = file.getParentDirectory();
    if (file.isDirectory())
        throw ioError(option + " " + path + ": is a folder; give a file name");
    if (!folder.isDirectory())
        throw ioError(option + " " + path + ": cannot write, folder " + folder.getFullPathName().toStdString() +
                      " does not exist");
    if (!folder.hasWriteAccess() || (file.exists() && !file.hasWriteAccess()))
        throw ioError(option + " " + path + ": cannot write there (permission denied)");
}

void writeFileAtomically(const std::string& path, const void* data, size_t size, const std::string& option,
                         const std::atomic<bool>* cancel)
{
    checkWritable(path, option);
    const auto target = fileOf(path);
    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream(temp.getFile());
        if (stream.failedToOpen() || !stream.write(data, size) || (stream.flush(), stream.getStatus().failed()))
            throw ioError(option + " " + path + ": cannot write (" + stream.getStatus().getErrorMessage().toStdString() +
                          ")");
    }
    if (cancel != nullptr && cancel->load())
        throw interrupted(); // the temporary file goes with `temp`
    if (!temp.overwriteTargetFileWithTemporary())
        throw ioError(option + " " + path + ": cannot replace the file");
}

} // namespace talmo::cli
