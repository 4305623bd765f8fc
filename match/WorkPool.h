#pragma once

#include "EngineRender.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace talmo::match
{

/** Runs numbered tasks on a fixed count of threads, each thread with an engine renderer of its own. */
class WorkPool
{
public:
    using Task = std::function<void(size_t index, EngineRender& render)>;

    explicit WorkPool(int threads);

    /** Runs task(0) .. task(count - 1), each once, and returns when all are done; the first exception a task
        throws is thrown here after the others have finished. */
    void run(size_t count, const Task& task);

    /** The thread count a request gives: itself, or one per core for 0. */
    static int threadsFor(int requested);

private:
    std::vector<EngineRender> renders;
};

} // namespace talmo::match
