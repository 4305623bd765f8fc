#include "HostLoopDispatch.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <atomic>
#include <dlfcn.h>
#include <map>

namespace talmo
{
namespace
{
// The few GLib calls used, resolved in the host process; GLib's own types are opaque here.
struct Glib
{
    using FdFunc = int (*)(int fd, unsigned condition, void* data);

    void* (*contextDefault)() = nullptr;
    int (*isOwner)(void* context) = nullptr;
    int (*acquire)(void* context) = nullptr;
    void (*release)(void* context) = nullptr;
    unsigned (*addFdWatch)(int priority, int fd, unsigned condition, FdFunc func, void* data, void (*notify)(void*)) =
        nullptr;
    int (*removeSource)(unsigned id) = nullptr;
    void* (*findSource)(void* context, unsigned id) = nullptr;

    static constexpr int kPriorityDefault = 0;
    static constexpr unsigned kReadable = 1;                   // G_IO_IN
    static constexpr unsigned kGone = 8 | 16 | 32;             // G_IO_ERR, G_IO_HUP, G_IO_NVAL
    static constexpr int kKeepSource = 1, kRemoveSource = 0;   // G_SOURCE_CONTINUE, G_SOURCE_REMOVE

    template <class F>
    static bool find(F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
        return function != nullptr;
    }

    bool load()
    {
        return find(contextDefault, "g_main_context_default") && find(isOwner, "g_main_context_is_owner")
            && find(acquire, "g_main_context_acquire") && find(release, "g_main_context_release")
            && find(addFdWatch, "g_unix_fd_add_full") && find(removeSource, "g_source_remove")
            && find(findSource, "g_main_context_find_source_by_id");
    }

    /** Removes a source unless it is gone already (it removed itself on another thread). */
    void removeIfThere(unsigned id) const
    {
        if (findSource(contextDefault(), id) != nullptr)
            removeSource(id);
    }

    /** Whether this thread serves the default context: it owns it, or nobody does (a host that has not entered
        its main loop yet). A context another thread owns would run the callbacks on that thread. */
    bool servedHere() const
    {
        void* context = contextDefault();
        if (context == nullptr)
            return false;
        if (isOwner(context) != 0)
            return true;
        if (acquire(context) == 0)
            return false;
        release(context);
        return true;
    }
};
} // namespace

class HostLoopDispatch::Watch : private juce::LinuxEventLoopInternal::Listener
{
public:
    Watch()
    {
        if (!juce::MessageManager::existsAndIsCurrentThread() || !glib.load() || !glib.servedHere())
            return;
        watching = true;
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
        follow();
    }

    ~Watch() override
    {
        stop();
    }

    bool active() const { return watching && !disowned; }

private:
    void fdCallbacksChanged() override
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
        {
            juce::MessageManager::callAsync([this, alive = juce::WeakReference<Watch>(this)] {
                if (alive != nullptr)
                    follow();
            });
            return;
        }
        follow();
    }

    /** Watches exactly the descriptors the framework's loop has now. */
    void follow()
    {
        if (!watching)
            return;
        if (disowned)
        {
            stop();
            return;
        }
        std::map<int, unsigned> kept;
        for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        {
            const auto found = sources.find(fd);
            if (found != sources.end())
            {
                kept.insert(*found);
                sources.erase(found);
            }
            else if (const unsigned id = glib.addFdWatch(Glib::kPriorityDefault, fd, Glib::kReadable, &ready, this,
                                                         nullptr);
                     id != 0)
                kept.emplace(fd, id);
        }
        for (const auto& [fd, id] : sources)
            glib.removeIfThere(id);
        sources = std::move(kept);
    }

    void stop()
    {
        if (!watching)
            return;
        watching = false;
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
        for (const auto& [fd, id] : sources)
            glib.removeIfThere(id);
        sources.clear();
    }

    static int ready(int fd, unsigned condition, void* data)
    {
        auto& self = *static_cast<Watch*>(data);
        if (!juce::MessageManager::existsAndIsCurrentThread())
        {
            // Served by a thread that is not the UI's: each source leaves as it is seen there, the rest at the
            // next change on the message thread, and the host's idle calls serve the UI instead.
            self.disowned = true;
            return Glib::kRemoveSource;
        }
        const juce::WeakReference<Watch> alive(&self);
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
        if (alive == nullptr) // the callback closed the last UI, and the source with it
            return Glib::kRemoveSource;
        if ((condition & Glib::kGone) == 0)
            return Glib::kKeepSource;
        self.sources.erase(fd); // a closed descriptor would be ready for ever
        return Glib::kRemoveSource;
    }

    Glib glib;
    bool watching = false;
    std::atomic<bool> disowned { false };
    std::map<int, unsigned> sources; // descriptor -> GLib source id

    JUCE_DECLARE_WEAK_REFERENCEABLE(Watch)
};

HostLoopDispatch::HostLoopDispatch(bool wanted)
{
    if (wanted)
        watch.emplace();
}

HostLoopDispatch::~HostLoopDispatch() = default;

bool HostLoopDispatch::active() const
{
    return watch.has_value() && (*watch)->active();
}

} // namespace talmo
