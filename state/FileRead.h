#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace talmo
{

/** Largest file each kind is read from; a larger one is refused unread. Each is far above what a file of that
    kind holds (a preset about 2 KB, a full bank a few hundred KB, the app's settings a few KB). */
inline constexpr size_t kMaxPresetFileBytes = 64 * 1024;
inline constexpr size_t kMaxBankFileBytes = 4 * 1024 * 1024;
inline constexpr size_t kMaxSettingsFileBytes = 1024 * 1024;

/** Why a file was not read. */
enum class ReadFailure
{
    none,
    missing,    // nothing stands at the path
    folder,     // a folder stands at the path
    notRegular, // a device, FIFO or socket: never opened for a blocking read
    tooLarge,   // larger than the limit given
    unreadable  // the system refused (permission, I/O error): systemError says why
};

struct FileBytes
{
    std::string bytes;
    ReadFailure failure = ReadFailure::none;
    int systemError = 0; // errno, for unreadable

    bool ok() const { return failure == ReadFailure::none; }
};

/** Reads a whole regular file of at most maxBytes. Opens without blocking (a FIFO or a device never stalls the
    caller) and checks the kind and size on the opened descriptor, then reads at most maxBytes + 1 bytes, so a
    file that grows past the limit while read is refused too. Follows symbolic links. */
FileBytes readRegularFile(const juce::File& file, size_t maxBytes);

/** One line saying why, in lower case: "no such file", "is a folder, not a file", "is not a regular file",
    "is larger than 64 KB", or the system's reason ("permission denied"). Empty for none. */
std::string describe(const FileBytes& read, size_t maxBytes);

/** How textFromBytes reads bytes: UTF-16 after its byte-order mark; else UTF-8 (a leading mark skipped) when
    well-formed, in shortest forms only; else Windows-1252. */
enum class TextEncoding
{
    utf16,
    utf8,
    windows1252
};

TextEncoding encodingOf(const void* data, size_t size);

/** Text from bytes in their encodingOf; the text ends at the first zero character. Never reads outside the bytes
    given. An overlong UTF-8 form is no character: the framework's decoder would read "\xC0\xBC" as a '<' that a
    check of the text's bytes never sees. */
juce::String textFromBytes(const void* data, size_t size);

} // namespace talmo
