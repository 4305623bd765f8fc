#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace talmo::cli
{

/** Where the bytes of standard output go; returns false when writing failed (errno then says why). */
using StdoutSink = std::function<bool(const void* data, size_t size)>;

/** Files the renderer reads, which no output may replace: compared by device and inode, so another name
    for the same file (a hard link, a symlink, a relative path) is caught too. */
class InputFiles
{
public:
    /** Remembers the file at path under a description for messages ("the input --preset-file k.talmopreset");
        a path where no file stands is ignored. */
    void add(const std::string& path, const std::string& description);

    /** The description of the input that is this file, or empty. */
    std::string match(unsigned long long device, unsigned long long inode) const;

private:
    struct Entry
    {
        unsigned long long device, inode;
        std::string description;
    };
    std::vector<Entry> entries;
};

/** What an output path names once symbolic links are followed. */
struct OutputTarget
{
    enum class Kind
    {
        NewFile,     // nothing there yet: created through a temporary file
        RegularFile, // replaced through a temporary file, keeping its permissions
        Stream       // a character device or FIFO: written straight into, never replaced
    };

    std::string given;    // the path as the user wrote it, for messages
    std::string option;   // "-o", "--export-factory"
    std::string path;     // the file that is written or replaced: a symlink's final target
    Kind kind = Kind::NewFile;
};

/** Checks an output path before any work is done. A path that ends in '/', names a folder, a block device
    or a socket, or is one of the inputs is a usage error; a missing folder, a folder or stream that may not
    be written, or a symlink that cannot be followed is a file error. */
OutputTarget resolveOutput(const std::string& path, const std::string& option, const InputFiles& inputs);

/** Writes the bytes to the target: a file through a temporary file beside it that then replaces it, so the
    file is either complete or untouched; a stream directly. The target is checked again first. When cancel is
    set before the file is replaced, the temporary file is removed and the interruption error thrown. Throws
    a file error with the system's reason on failure. */
void writeOutput(const OutputTarget& target, const void* data, size_t size, const InputFiles& inputs,
                 const std::atomic<bool>* cancel = nullptr);

/** Writes the bytes to standard output, naming the system's reason on failure. */
void writeStdout(const StdoutSink& sink, const void* data, size_t size, const std::atomic<bool>* cancel);

/** The absolute file a command-line path names (relative to the working folder). */
std::string absolutePath(const std::string& path);

/** The system's text for an error number, in lower case ("no space left on device"). */
std::string systemReason(int error);

} // namespace talmo::cli
