/*
 * Each start gets a new thread, which sets finished before posting the update that joins it and
 * calls done.
 */
#include "ui/panel/RenderWorker.h"

namespace talmo::panel
{

RenderWorker::RenderWorker(std::function<void()> onDone) : done(std::move(onDone)) {}

RenderWorker::~RenderWorker()
{
    stop();
}

void RenderWorker::start(Work work)
{
    stop();
    cancel = false;
    finished = false;
    thread = std::thread([this, work = std::move(work)] {
        work(cancel);
        finished = true;
        triggerAsyncUpdate();
    });
}

void RenderWorker::stop()
{
    if (thread.joinable())
    {
        if (!finished)
            cancel = true;
        thread.join();
    }
    // Drops an update the thread posted before it was joined, so that it cannot arrive during
    // later work.
    cancelPendingUpdate();
}

void RenderWorker::handleAsyncUpdate()
{
    if (!finished || !thread.joinable())
        return;
    thread.join();
    if (done)
        done();
}

} // namespace talmo::panel
