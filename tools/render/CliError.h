#pragma once

#include <stdexcept>
#include <string>

namespace talmo::cli
{

/** Exit codes of talmo-render. */
enum ExitCode : int
{
    kExitOk = 0,
    kExitFailure = 1, // file input or output failed
    kExitUsage = 2,   // the command line is wrong, or asks for what the sound cannot do (a --tune-to note)
    kExitInterrupted = 130
};

/** A failure that ends the command: one line for the user and the exit code that goes with it. */
class CliError : public std::runtime_error
{
public:
    CliError(int exitCode, const std::string& message) : std::runtime_error(message), code(exitCode) {}

    int exitCode() const { return code; }

private:
    int code;
};

inline CliError usageError(const std::string& message)
{
    return { kExitUsage, message };
}

inline CliError ioError(const std::string& message)
{
    return { kExitFailure, message };
}

inline CliError interrupted()
{
    return { kExitInterrupted, "interrupted; no partial file was left" };
}

} // namespace talmo::cli
