#include "Interrupt.h"
#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    talmo::cli::installInterruptHandler();

    talmo::cli::CommandIo io { std::cout, std::cerr,
                               [](const void* data, size_t size) {
                                   return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
                               },
                               isatty(STDERR_FILENO) != 0, &talmo::cli::interruptFlag(), 0 };
    return talmo::cli::runCommand({ argv + 1, argv + argc }, io);
}
