#pragma once

#include <csignal>
#include <sys/resource.h>

namespace talmo::test
{

/** Makes every write of this process past a file size fail, as a full disk would (permissions do not stop
    root), for the life of the object: RLIMIT_FSIZE with SIGXFSZ ignored, so the write returns EFBIG. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved {};
    void (*previous)(int) = SIG_DFL;
};

} // namespace talmo::test
