/*
 * Runs one reference search on a worker and passes its outcome to a callback. start resets the
 * shared state and moves the request to the worker, which reads and checks the file, searches and
 * fills the outcome; ended then delivers it. The outcome has no lock and belongs to the worker
 * until the search has ended, while halt and the progress figures are atomic because both threads
 * use them during the run.
 */
#include "ui/panel/MatchRun.h"

#include "AudioFile.h"
#include "InputProblem.h"
#include "KickMatch.h"
#include "ReferenceCheck.h"
#include "SearchSpace.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace talmo::panel
{

namespace
{
constexpr int kLowestPriorityNice = 19;

/** Names the calling thread and lowers its priority; the threads it starts take both. */
void becomeSearchThread()
{
    pthread_setname_np(pthread_self(), MatchRun::kThreadName);
    // On Linux, PRIO_PROCESS with a thread id changes that thread alone, so the rest of the
    // process keeps its priority.
    const auto self = static_cast<id_t>(gettid());
    // -1 is a valid niceness as well as the error result, so only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    // A niceness of 0 becomes 10, and 12 becomes 19, not 22.
    if (errno == 0)
        setpriority(PRIO_PROCESS, self, std::min(kLowestPriorityNice, nice + MatchRun::kNiceIncrement));
}
} // namespace

MatchRun::MatchRun(std::function<void(const Outcome&)> onDone) : done(std::move(onDone)) {}

bool MatchRun::start(const juce::File& reference, std::vector<PresetData> factory)
{
    if (running())
        return false;
    // A cancel left from the last search would otherwise stop this one.
    halt = false;
    progressFraction = 0;
    progressBest = 0;
    outcome = Outcome();
    outcome.reference = reference;
    talmo::match::MatchRequest request;
    request.factory = std::move(factory);
    request.effort = effort;
    request.threads = threads;
    request.judgeWhenCancelled = false; // a stopped search plays nothing
    worker.start([this, request = std::move(request), path = reference.getFullPathName().toStdString()](
                     const std::atomic<bool>& stop) mutable {
        becomeSearchThread();
        try
        {
            const auto audio = talmo::match::readAudioFile(path);
            talmo::match::checkReference(audio, path);
            request.reference = audio.samples;
            request.sampleRate = audio.sampleRate;
            const auto progress = [this, &stop](const talmo::match::MatchProgress& p) {
                // matchKick is given halt alone, so the worker's own stop flag is passed on at
                // each progress report.
                if (stop)
                    halt = true; // the run is being destroyed
                progressFraction = p.fraction;
                progressBest = p.bestDistance;
            };
            const auto result = talmo::match::matchKick(request, progress, &halt);
            outcome.cancelled = result.cancelled;
            outcome.distance = result.distance;
            outcome.factoryDistance = result.factoryDistance;
            outcome.factoryName = juce::String::fromUTF8(result.factoryName.c_str());
            if (!result.cancelled)
                outcome.values = talmo::match::valuesOf(result.sound);
        }
        catch (const talmo::match::InputProblem& e)
        {
            // This text is shown as it stands; the handler below adds the path to its message.
            outcome.failure = juce::String::fromUTF8(e.what());
        }
        catch (const std::exception& e)
        {
            outcome.failure = "'" + juce::String(path) + "' could not be matched (" + juce::String::fromUTF8(e.what()) + ")";
        }
    });
    return true;
}

void MatchRun::ended()
{
    if (done)
        done(outcome);
}

} // namespace talmo::panel
