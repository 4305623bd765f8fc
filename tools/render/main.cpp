/*
 * Runs the command line: it hands the arguments and output channels to runCommand, then prints the
 * collected reports and folds a failed write into the exit code.
 */
#include "Interrupt.h"
#include "OutputFile.h"
#include "CliError.h"
#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace
{
bool writeStdoutBytes(const void* data, size_t size)
{
    // Without the flush, data could sit in the buffer and a full disk would go unnoticed.
    return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    talmo::cli::installInterruptHandler();

    // Reports are collected and written at the end in one go, so that a write error is caught with its reason.
    std::ostringstream reports;
    talmo::cli::CommandIo io { reports, std::cerr, writeStdoutBytes, isatty(STDERR_FILENO) != 0,
                               &talmo::cli::interruptFlag(), 0 };
    const int code = talmo::cli::runCommand({ argv + 1, argv + argc }, io);

    const auto text = reports.str();
    // Cleared so that an older error is not given as the reason.
    errno = 0;
    if (!text.empty() && !writeStdoutBytes(text.data(), text.size()))
    {
        const int error = errno;
        std::cerr << "talmo-render: cannot write to standard output"
                  << (error != 0 ? " (" + talmo::cli::systemReason(error) + ")" : std::string()) << "\n";
        // A failure of the command itself keeps its own code.
        return code == talmo::cli::kExitOk ? talmo::cli::kExitFailure : code;
    }
    return code;
}
