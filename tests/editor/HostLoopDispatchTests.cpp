// The framework's events served from a GLib main loop: only the loop is run here (as a GTK host runs it), never
// the framework's own, so a posted message arrives only if the dispatch watches the framework's descriptors.
#include "HostLoopDispatch.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages); // the framework's own loop, one message
}

namespace
{
constexpr auto kWait = std::chrono::milliseconds(500);

/** Runs the default GLib context until the flag is set or kWait has passed; whether it was set. */
bool glibLoopDelivers(const std::atomic<bool>& delivered)
{
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (!delivered && std::chrono::steady_clock::now() < until)
        if (g_main_context_iteration(nullptr, FALSE) == FALSE)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return delivered;
}

bool postedMessageArrivesThroughGlib()
{
    std::atomic<bool> delivered { false };
    auto flag = std::make_shared<std::atomic<bool>*>(&delivered);
    juce::MessageManager::callAsync([flag] {
        if (*flag != nullptr)
            (*flag)->store(true);
    });
    const bool arrived = glibLoopDelivers(delivered);
    *flag = nullptr; // a message that came later, through the framework's own loop, finds nothing to set
    return arrived;
}

/** Another thread owning the default context for as long as it lives. */
class OtherOwner
{
public:
    OtherOwner()
        : thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            owned = g_main_context_acquire(nullptr) != 0;
            changed.notify_all();
            changed.wait(lock, [this] { return done; });
            if (owned)
                g_main_context_release(nullptr);
        })
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return owned; });
    }

    ~OtherOwner()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        changed.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool owned = false, done = false;
    std::thread thread;
};

/** Clears what a case left in the framework's queue, so that the next case starts from an empty one. */
void drainFrameworkQueue()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

class HostLoopDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GLib's complaints (a source removed twice, say) fail the case instead of passing as a line of output.
        g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
        drainFrameworkQueue();
    }
    void TearDown() override { drainFrameworkQueue(); }
};
} // namespace

TEST_F(HostLoopDispatch, ServesPostedMessagesFromTheGlibLoopWhileItLives)
{
    {
        const talmo::HostLoopDispatch dispatch(true);
        ASSERT_TRUE(dispatch.active());
        EXPECT_TRUE(postedMessageArrivesThroughGlib());
        {
            const talmo::HostLoopDispatch second(true); // a second UI shares the watch
            EXPECT_TRUE(second.active());
        }
        EXPECT_TRUE(postedMessageArrivesThroughGlib()) << "the second UI closing ended the first one's watch";
    }
    // Gone with the last UI: the loop no longer watches the framework's descriptors.
    EXPECT_FALSE(postedMessageArrivesThroughGlib());
}

TEST_F(HostLoopDispatch, DoesNothingUnlessWantedOrWhereAnotherThreadServesTheLoop)
{
    {
        const talmo::HostLoopDispatch unwanted(false);
        EXPECT_FALSE(unwanted.active());
        EXPECT_FALSE(postedMessageArrivesThroughGlib());
    }
    drainFrameworkQueue();
    {
        const OtherOwner other;
        const talmo::HostLoopDispatch dispatch(true);
        EXPECT_FALSE(dispatch.active()) << "the framework's callbacks would run on the thread that owns the loop";
    }
}

TEST_F(HostLoopDispatch, StepsAsideWhenAnotherThreadRunsTheLoopLater)
{
    const talmo::HostLoopDispatch dispatch(true);
    ASSERT_TRUE(dispatch.active());
    std::atomic<int> ranHere { 0 }, ranElsewhere { 0 };
    juce::MessageManager::callAsync([&] { (juce::MessageManager::existsAndIsCurrentThread() ? ranHere : ranElsewhere)++; });

    std::thread other([] {
        const auto until = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < until)
            if (g_main_context_iteration(nullptr, FALSE) == FALSE)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    other.join();
    EXPECT_EQ(ranElsewhere, 0) << "a message ran on the thread that ran the loop";
    EXPECT_FALSE(dispatch.active());

    drainFrameworkQueue(); // the host's idle call
    EXPECT_EQ(ranHere, 1) << "the message was lost";
}
