/*
 * Reads a whole file into memory under a size limit and puts a failure into words.
 * readRegularFile() opens first and then judges the open descriptor, so the checks and the reading
 * concern the same file even if the path is replaced meanwhile. Each way out returns a FileBytes,
 * built by failed() when something went wrong, and Descriptor closes the file on all of them.
 * describe() takes that result with the same limit.
 */
#include "FileRead.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talmo
{

namespace
{
/** Closes a descriptor when the scope ends. */
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

FileBytes failed(ReadFailure failure, int systemError = 0)
{
    FileBytes read;
    read.failure = failure;
    read.systemError = systemError;
    return read;
}

std::string sizeText(size_t bytes)
{
    constexpr size_t kKilo = 1024;
    // Only exact multiples get the larger unit: 65536 gives "64 KB", 1536 stays "1536 bytes".
    if (bytes >= kKilo * kKilo && bytes % (kKilo * kKilo) == 0)
        return std::to_string(bytes / (kKilo * kKilo)) + " MB";
    if (bytes >= kKilo && bytes % kKilo == 0)
        return std::to_string(bytes / kKilo) + " KB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

FileBytes readRegularFile(const juce::File& file, size_t maxBytes)
{
    const auto path = file.getFullPathName().toStdString();
    // Non-blocking: opening a FIFO for reading then returns at once instead of waiting for a writer.
    const Descriptor d { ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
    if (d.fd < 0)
    {
        // ENOTDIR means that a parent in the path is not a folder, so nothing can stand there
        // either.
        if (errno == ENOENT || errno == ENOTDIR)
            return failed(ReadFailure::missing);
        return failed(ReadFailure::unreadable, errno);
    }

    struct stat st {};
    if (::fstat(d.fd, &st) != 0)
        return failed(ReadFailure::unreadable, errno);
    if (S_ISDIR(st.st_mode))
        return failed(ReadFailure::folder);
    if (!S_ISREG(st.st_mode))
        return failed(ReadFailure::notRegular);
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
        return failed(ReadFailure::tooLarge);

    FileBytes read;
    // The spare byte lets the end show without growing the buffer: 100 bytes fill 100 of 101, and
    // the next read returns 0.
    read.bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t filled = 0;
    for (;;)
    {
        if (filled == read.bytes.size())
        {
            if (read.bytes.size() > maxBytes)
                return failed(ReadFailure::tooLarge); // it grew while read
            // Doubling stops at maxBytes + 1: with a limit of 65536, 40001 bytes grow to 65537,
            // and filling that last byte proves the file too large.
            read.bytes.resize(std::min(read.bytes.size() * 2, maxBytes + 1));
        }
        const auto got = ::read(d.fd, read.bytes.data() + filled, read.bytes.size() - filled);
        // A signal interrupted the read before any data came; nothing is lost by repeating it.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(ReadFailure::unreadable, errno);
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (filled > maxBytes)
        return failed(ReadFailure::tooLarge);
    read.bytes.resize(filled);
    return read;
}

std::string describe(const FileBytes& read, size_t maxBytes)
{
    switch (read.failure)
    {
        case ReadFailure::none: return {};
        case ReadFailure::missing: return "no such file";
        case ReadFailure::folder: return "is a folder, not a file";
        case ReadFailure::notRegular: return "is not a regular file";
        case ReadFailure::tooLarge: return "is larger than " + sizeText(maxBytes);
        case ReadFailure::unreadable:
        {
            std::string reason = std::strerror(read.systemError);
            // "Permission denied" reads "permission denied" inside a line; "I/O error" keeps its capital.
            if (reason.size() > 1 && std::islower(static_cast<unsigned char>(reason[1])))
                reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
            return reason;
        }
    }
    return {};
}

} // namespace talmo
