/*
 * Decides whether an output path may be written and then writes it. resolveOutput follows links,
 * refuses folders, block devices and the program's own inputs, and tells regular files from
 * streams. writeOutput resolves again just before writing, then sends the data straight into a
 * stream, or fills a temporary file beside the target and renames it into place. Inputs are
 * compared by device and inode, so a second name for the same file is recognised. Failures are
 * thrown with the option and the path as the user gave them.
 */
#include "OutputFile.h"

#include "CliError.h"
#include "TextParsing.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talmo::cli
{

namespace
{
constexpr int kMaxLinks = 40; // as the system's own limit for following symlinks

std::string folderOf(const std::string& path)
{
    // "a.wav" gives ".", "/a.wav" gives "/" and "/x/a.wav" gives "/x".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/** The path as the system calls take it: relative paths from the working folder, nothing normalised. */
std::string systemPath(const std::string& path)
{
    // Leaving ".." alone matters after a symbolic link: the system resolves it from the link's
    // target, which shortening the text would miss.
    if (!path.empty() && path.front() == '/')
        return path;
    return juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString() + "/" + path;
}

std::string prefix(const OutputTarget& t)
{
    return t.option + " " + shownText(t.given) + ": ";
}

// The error number is passed in so that errno is read before building the message can change it.
[[noreturn]] void fileError(const OutputTarget& t, const std::string& what, int error)
{
    throw ioError(prefix(t) + what + " (" + systemReason(error) + ")");
}

/** The name a dangling symlink points at: the link texts followed one by one, relative to each link's folder. */
std::string danglingTarget(const OutputTarget& t)
{
    std::string path = t.path;
    for (int hop = 0; hop < kMaxLinks; ++hop)
    {
        struct stat st {};
        // The first name that is missing or is not a link ends the chain; that is the file to
        // create. A chain still going after kMaxLinks steps is reported as a loop.
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> text(static_cast<size_t>(PATH_MAX) + 1);
        // readlink adds no terminating zero, so the string is built from the returned length.
        const ssize_t n = readlink(path.c_str(), text.data(), text.size() - 1);
        if (n < 0)
            fileError(t, "cannot follow the symbolic link", errno);
        const std::string link(text.data(), static_cast<size_t>(n));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    fileError(t, "cannot follow the symbolic link", ELOOP);
}

void checkFolder(const OutputTarget& t)
{
    const std::string folder = folderOf(t.path);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw ioError(prefix(t) + "cannot write, folder " + shownText(folder) + " does not exist");
    // Creating and renaming a file both change the folder, so the folder needs write and search
    // permission. The old file's own write permission plays no part in replacing it.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        fileError(t, "cannot write there", errno);
}

void refuseInput(const OutputTarget& t, const struct stat& st, const InputFiles& inputs)
{
    const auto input = inputs.match(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    if (!input.empty())
        throw usageError(prefix(t) + "is " + input + "; give another output name");
}

/** Writes everything, retrying short writes and interrupted calls unless the interruption was a cancel. */
void writeAll(int fd, const void* data, size_t size, const OutputTarget& t, const std::atomic<bool>* cancel)
{
    const auto* bytes = static_cast<const char*>(data);
    // After a short write the rest is sent from where it stopped: 60 of 100 bytes written leaves
    // 40 for the next call.
    while (size > 0)
    {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0)
        {
            if (errno == EINTR && !(cancel != nullptr && cancel->load()))
                continue;
            // Saved first, since close may overwrite errno. The descriptor is closed here on
            // failure, so callers must not close it again.
            const int error = errno;
            ::close(fd);
            if (error == EINTR)
                throw CliError(kExitInterrupted, prefix(t) + "interrupted while writing");
            fileError(t, "cannot write", error);
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

void writeStream(const OutputTarget& t, const void* data, size_t size, const std::atomic<bool>* cancel)
{
    int fd = -1;
    // Opening a FIFO can block until a reader appears. A signal ends that wait with EINTR, and the
    // loop then looks at the cancel flag before trying again.
    do
    {
        if (cancel != nullptr && cancel->load())
            throw interrupted();
        // O_NOCTTY keeps a terminal device from becoming the controlling terminal. Without
        // O_CREAT, a device or FIFO that has vanished is an error and not a new file.
        fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fileError(t, "cannot open", errno);
    writeAll(fd, data, size, t, cancel);
    if (::close(fd) != 0)
        fileError(t, "cannot write", errno);
}

/** A new, hidden file beside the target, created with the usual permissions (mode 0666 less the umask). */
std::pair<int, std::string> createTemporary(const OutputTarget& t)
{
    // Shared by all threads, so that simultaneous writes get different numbers. What guarantees a
    // new file is O_EXCL: a name already taken fails with EEXIST and another tag is tried.
    static std::atomic<unsigned> counter { 0 };
    const std::string base = folderOf(t.path) + "/." + nameOf(t.path) + ".";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto tag = juce::String::toHexString(static_cast<juce::int64>(juce::Random::getSystemRandom().nextInt64()) ^
                                                   (static_cast<juce::int64>(getpid()) << 20) ^ counter.fetch_add(1));
        const std::string path = base + tag.toStdString() + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return { fd, path };
        if (errno != EEXIST)
            fileError(t, "cannot create a file there", errno);
    }
    fileError(t, "cannot create a file there", EEXIST);
}

// The order matters: write, flush to disk, close, rename. The temporary file lies in the target's
// folder, because rename works only within one file system, and it swaps the name in one step, so
// readers find either the old file or the complete new one.
void replaceFile(const OutputTarget& t, const void* data, size_t size, const std::atomic<bool>* cancel)
{
    auto [fd, temporary] = createTemporary(t);
    // Deletes the temporary file on every path that leaves by exception.
    struct Remover
    {
        std::string path;
        ~Remover()
        {
            if (!path.empty())
                ::unlink(path.c_str());
        }
    } remover { temporary };

    struct stat old {};
    // An existing file's permission bits carry over to its replacement; a new file keeps those it
    // was created with.
    if (t.kind == OutputTarget::Kind::RegularFile && stat(t.path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    writeAll(fd, data, size, t, cancel);
    if (::fsync(fd) != 0)
    {
        const int error = errno;
        ::close(fd);
        fileError(t, "cannot write", error);
    }
    if (::close(fd) != 0)
        fileError(t, "cannot write", errno);
    // The last point at which a cancel leaves the old file untouched.
    if (cancel != nullptr && cancel->load())
        throw interrupted(); // the temporary file goes with the remover
    if (::rename(temporary.c_str(), t.path.c_str()) != 0)
        fileError(t, "cannot replace the file", errno);
    // The temporary name no longer exists after the rename, so the remover is disarmed.
    remover.path.clear();
}
} // namespace

void InputFiles::add(const std::string& path, const std::string& description)
{
    struct stat st {};
    // Links are followed, so the file behind them is recorded. A path that cannot be examined is
    // left out.
    if (stat(systemPath(path).c_str(), &st) == 0)
        entries.push_back({ static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                            description });
}

std::string InputFiles::match(unsigned long long device, unsigned long long inode) const
{
    for (const auto& e : entries)
        if (e.device == device && e.inode == inode)
            return e.description;
    return {};
}

std::string absolutePath(const std::string& path)
{
    // Unlike systemPath, this resolves "." and ".." in the text.
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path)).getFullPathName().toStdString();
}

std::string systemReason(int error)
{
    std::string text = std::strerror(error);
    // Lowers the first letter to suit the middle of a sentence, but only before a lower-case
    // letter, so an abbreviation in capitals stays as it is.
    if (text.size() > 1 && std::islower(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

OutputTarget resolveOutput(const std::string& path, const std::string& option, const InputFiles& inputs)
{
    OutputTarget t;
    t.given = path;
    t.option = option;
    t.path = systemPath(path);
    if (path.back() == '/')
        throw usageError(prefix(t) + "ends in '/', so it names a folder; give a file name");

    struct stat link {};
    // lstat looks at the link itself, so a dangling link is not mistaken for a free name.
    if (lstat(t.path.c_str(), &link) != 0)
    {
        if (errno != ENOENT)
            fileError(t, "cannot use this path", errno);
        checkFolder(t);
        return t; // a new file
    }

    struct stat st {};
    if (S_ISLNK(link.st_mode))
    {
        if (stat(t.path.c_str(), &st) != 0)
        {
            if (errno != ENOENT)
                fileError(t, "cannot follow the symbolic link", errno);
            t.path = danglingTarget(t); // a link to a file yet to be made: make it
            checkFolder(t);
            return t;
        }
        // For a regular file the real path is used, so the rename replaces the file and leaves the
        // link standing. A device or FIFO is opened through the link.
        if (S_ISREG(st.st_mode))
        {
            char real[PATH_MAX];
            if (realpath(t.path.c_str(), real) == nullptr)
                fileError(t, "cannot follow the symbolic link", errno);
            t.path = real;
        }
    }
    else
        st = link;

    // By now st describes the file behind any link, so a link to an input is refused as well.
    refuseInput(t, st, inputs);
    if (S_ISDIR(st.st_mode))
        throw usageError(prefix(t) + "is a folder; give a file name");
    if (S_ISREG(st.st_mode))
    {
        t.kind = OutputTarget::Kind::RegularFile;
        checkFolder(t);
        return t;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))
    {
        t.kind = OutputTarget::Kind::Stream;
        if (access(t.path.c_str(), W_OK) != 0)
            fileError(t, "cannot write there", errno);
        return t;
    }
    throw usageError(prefix(t) + (S_ISBLK(st.st_mode) ? "is a block device" : "is not a file, device or FIFO") +
                     "; give a file name");
}

void writeOutput(const OutputTarget& target, const void* data, size_t size, const InputFiles& inputs,
                 const std::atomic<bool>* cancel)
{
    // What stands at the path may have changed while the sound rendered.
    const auto now = resolveOutput(target.given, target.option, inputs);
    if (now.kind == OutputTarget::Kind::Stream)
        writeStream(now, data, size, cancel);
    else
        replaceFile(now, data, size, cancel);
}

void writeStdout(const StdoutSink& sink, const void* data, size_t size, const std::atomic<bool>* cancel)
{
    if (cancel != nullptr && cancel->load())
        throw interrupted();
    // Cleared so that a sink failing without setting errno does not report the reason of some
    // earlier error.
    errno = 0;
    if (!sink(data, size))
    {
        const int error = errno;
        throw ioError("-o -: cannot write to standard output" +
                      (error != 0 ? " (" + systemReason(error) + ")" : std::string()));
    }
}

} // namespace talmo::cli
