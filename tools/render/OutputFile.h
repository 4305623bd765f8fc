#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace talmo::cli
{

/** Where the bytes of standard output go; returns false when writing failed. */
using StdoutSink = std::function<bool(const void* data, size_t size)>;

/** Throws a file error when a file could not be created at path: its folder is missing or not writable. */
void checkWritable(const std::string& path, const std::string& option);

/** Writes the bytes to a temporary file beside path and then renames it onto path, so the target is
    either complete or untouched. When cancel is set before the rename, the temporary file is removed
    and the interruption error thrown. Throws a file error naming the option on failure. */
void writeFileAtomically(const std::string& path, const void* data, size_t size, const std::string& option,
                         const std::atomic<bool>* cancel = nullptr);

/** The absolute file a command-line path names (relative to the working folder). */
std::string absolutePath(const std::string& path);

} // namespace talmo::cli
