/*
 * Counts finished files and shows the count as a redrawn bar or as plain lines. One mutex guards
 * both the counters and the writing, so output from several threads does not mix. Call start()
 * first, finished() once per file, and close() last.
 */
#include "Progress.h"

namespace talmo::cli
{

Progress::Progress(std::ostream& stream, bool isTerminal) : out(stream), terminal(isTerminal) {}

void Progress::start(int count)
{
    const std::lock_guard<std::mutex> guard(lock);
    total = count;
    done = 0;
}

void Progress::finished(const std::string& name)
{
    const std::lock_guard<std::mutex> guard(lock);
    ++done;
    if (!terminal)
    {
        out << "[" << done << "/" << total << "] " << name << "\n" << std::flush;
        return;
    }
    // Integer division rounds down: 3 of 8 fills 11 of 30 cells. A total of 0 shows a full bar
    // instead of dividing by zero, and the count must not pass a positive total or the padding
    // would go negative.
    const int filled = total > 0 ? done * kBarWidth / total : kBarWidth;
    out << "\r[" << std::string(static_cast<size_t>(filled), '#')
        << std::string(static_cast<size_t>(kBarWidth - filled), ' ') << "] " << done << "/" << total << "\x1b[K"
        << std::flush;
}

void Progress::close()
{
    const std::lock_guard<std::mutex> guard(lock);
    if (terminal && done > 0)
        out << "\n" << std::flush;
}

} // namespace talmo::cli
