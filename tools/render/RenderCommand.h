#pragma once

#include "OutputFile.h"

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace talmo::cli
{

/** Where the command's output goes, so that it runs the same in-process and as a program. */
struct CommandIo
{
    std::ostream& out;
    std::ostream& err;
    StdoutSink stdoutBytes;       // the WAV of -o -
    bool errIsTerminal = false;   // progress bar or plain lines
    const std::atomic<bool>* cancel = nullptr;
    int threads = 0;              // for kit exports; 0: one per core
};

/** Runs talmo-render with the arguments after the program name and returns its exit code; a failure
    prints one line "talmo-render: ..." on err. */
int runCommand(const std::vector<std::string>& args, CommandIo& io);

} // namespace talmo::cli
