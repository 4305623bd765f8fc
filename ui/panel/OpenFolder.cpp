#include "OpenFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace talmo::panel
{

namespace
{

// Descriptors closed one by one where close_range is missing (kernels before 5.9).
constexpr int kMostDescriptorsClosed = 65536;

/** In a forked child of a process that may run other threads: async-signal-safe calls only. */
[[noreturn]] void execDetached(char* const argv[], int devNull, int highestDescriptor)
{
    setsid();
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    if (close_range(STDERR_FILENO + 1, ~0U, 0) != 0)
        for (int fd = STDERR_FILENO + 1; fd <= highestDescriptor; ++fd)
            close(fd);
    execvp(argv[0], argv);
    _exit(127);
}

} // namespace

bool openFolder(const juce::File& folder)
{
    std::string path = folder.getFullPathName().toStdString();
    std::string program = "xdg-open";
    char* const argv[] = { program.data(), path.data(), nullptr };
    const int highestDescriptor
        = static_cast<int>(juce::jlimit(long(STDERR_FILENO + 1), long(kMostDescriptorsClosed), sysconf(_SC_OPEN_MAX)));

    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0)
        return false;

    // The grandchild runs the program; the child only forks it and ends, so the wait below is short and
    // the program, left without a parent, is reaped by the system.
    const pid_t child = fork();
    if (child == 0)
    {
        const pid_t grandchild = fork();
        if (grandchild == 0)
            execDetached(argv, devNull, highestDescriptor);
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(devNull);
    if (child < 0)
        return false;

    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return errno == ECHILD; // a host that ignores SIGCHLD has its children reaped for it
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace talmo::panel
