/*
 * Spreads numbered tasks over threads that draw the next index from one atomic counter, so a slow
 * task does not hold up the rest. The calling thread works too, and each worker keeps one renderer
 * for the whole run. Two runs on one pool must not overlap, as they would share renderers.
 */
#include "WorkPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace talmo::match
{

WorkPool::WorkPool(int threads) : renders(static_cast<size_t>(std::max(1, threads))) {}

int WorkPool::threadsFor(int requested)
{
    // hardware_concurrency may return 0 when the count is unknown.
    return requested > 0 ? requested : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void WorkPool::run(size_t count, const Task& task)
{
    std::atomic<size_t> next { 0 };
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&](EngineRender& render) {
        for (size_t i = next++; i < count; i = next++)
        {
            try
            {
                task(i, render);
            }
            catch (...)
            {
                const std::lock_guard<std::mutex> guard(failureLock);
                // The worker goes on to the next index after a failure; later exceptions are
                // dropped.
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    // One fewer than the workers needed, as the caller is one: 8 renderers and 3 tasks start 2
    // helpers.
    const size_t helpers = std::min(renders.size(), count) > 0 ? std::min(renders.size(), count) - 1 : 0;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t)
        threads.emplace_back(work, std::ref(renders[t + 1]));
    work(renders[0]);
    for (auto& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace talmo::match
