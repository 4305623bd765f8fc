#pragma once

// One offline render at a time on a thread of its own, for a panel part that lives on the message thread.

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <thread>

namespace talmo::panel
{

/** Runs work on a new thread with a cancel flag; once the work has returned, done runs on the message thread
    (not at all when the worker was stopped or destroyed before). Work must not throw. Declare it after what
    the work uses, so that it stops first. Message thread. */
class RenderWorker : private juce::AsyncUpdater
{
public:
    using Work = std::function<void(const std::atomic<bool>& cancel)>;

    explicit RenderWorker(std::function<void()> done);
    ~RenderWorker() override;

    /** Stops work still running, then starts this. */
    void start(Work work);

    /** Sets the cancel flag of work still running and waits for its thread; its done is not called. */
    void stop();

    /** From start until done has been called or the worker stopped. */
    bool running() const { return thread.joinable(); }

private:
    void handleAsyncUpdate() override;

    std::function<void()> done;
    std::thread thread;
    std::atomic<bool> cancel { false };
    std::atomic<bool> finished { false };

    JUCE_DECLARE_NON_COPYABLE(RenderWorker)
};

} // namespace talmo::panel
