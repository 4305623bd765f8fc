#pragma once

#include <mutex>
#include <ostream>
#include <string>

namespace talmo::cli
{

/** Progress of a multi-file job on standard error: a bar redrawn in place on a terminal, one plain
    line per finished file otherwise. Safe to call from several threads. */
class Progress
{
public:
    static constexpr int kBarWidth = 30;

    Progress(std::ostream& stream, bool terminal);

    /** Announces how many files will follow. */
    void start(int total);

    void finished(const std::string& name);

    /** Ends the bar's line on a terminal. */
    void close();

private:
    std::ostream& out;
    bool terminal;
    int total = 0;
    int done = 0;
    std::mutex lock;
};

} // namespace talmo::cli
