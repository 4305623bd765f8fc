/*
 * Replaces the heap functions, operator new and delete, and the pthread lock calls, so that an
 * allocation or lock attempt on a watched thread raises a counter and then goes on to the real
 * function. Heap calls continue to glibc's __libc_ functions, lock calls to the next definition
 * that dlsym finds. A Watch remembers the counters at its start, and counts() returns the
 * difference. All counters are thread-local, so they need no locking and other threads do not
 * disturb them.
 */
#include "Interpose.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <new>

extern "C" {
// These are called directly because dlsym may itself allocate, and looking up malloc that way
// could call back into the malloc defined here.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace
{
// A depth rather than a flag, so that when an inner Watch ends, an outer one goes on counting.
thread_local int watching = 0;
thread_local long allocations = 0;
thread_local long locks = 0;

inline void countAllocation()
{
    if (watching > 0)
        ++allocations;
}

inline void countLock()
{
    if (watching > 0)
        ++locks;
}

template <typename Fn>
Fn next(const char* name)
{
    // RTLD_NEXT skips the definition in this binary; a plain lookup could return the replacement,
    // which would then call itself.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void* newOrThrow(size_t size)
{
    countAllocation();
    // Size 0 becomes 1 because operator new must return a non-null pointer even then, while
    // malloc(0) may return null. Going past the malloc below also keeps one new from counting
    // twice.
    if (void* p = __libc_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* newAlignedOrThrow(size_t size, std::align_val_t align)
{
    countAllocation();
    if (void* p = __libc_memalign(static_cast<size_t>(align), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace talmo::test
{
bool Watch::counting()
{
    return true;
}

Watch::Watch() : start { allocations, locks }
{
    ++watching;
}

Watch::~Watch()
{
    --watching;
}

RealTimeCounts Watch::counts() const
{
    // Has to be called on the thread that created the Watch, as the counters of another thread are
    // unrelated to start.
    return { allocations - start.allocations, locks - start.locks };
}
} // namespace talmo::test

extern "C" {
void* malloc(size_t size)
{
    countAllocation();
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size)
{
    countAllocation();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size)
{
    countAllocation();
    return __libc_realloc(p, size);
}

void* memalign(size_t align, size_t size)
{
    countAllocation();
    return __libc_memalign(align, size);
}

void* aligned_alloc(size_t align, size_t size)
{
    countAllocation();
    return __libc_memalign(align, size);
}

int posix_memalign(void** out, size_t align, size_t size)
{
    countAllocation();
    *out = __libc_memalign(align, size);
    return *out != nullptr ? 0 : 12; // ENOMEM
}

void free(void* p)
{
    __libc_free(p);
}

int pthread_mutex_lock(pthread_mutex_t* m)
{
    // The lookup runs once, on the first call, and the pointer is kept for later calls.
    static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    countLock();
    return real(m);
}

int pthread_mutex_trylock(pthread_mutex_t* m)
{
    static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    // An attempt counts whether or not it gets the mutex.
    countLock();
    return real(m);
}

int pthread_mutex_timedlock(pthread_mutex_t* m, const struct timespec* t)
{
    static const auto real = next<int (*)(pthread_mutex_t*, const struct timespec*)>("pthread_mutex_timedlock");
    countLock();
    return real(m, t);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* l)
{
    static const auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
    countLock();
    return real(l);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* l)
{
    static const auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
    countLock();
    return real(l);
}
}

void* operator new(size_t size) { return newOrThrow(size); }
void* operator new[](size_t size) { return newOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    // This form reports failure by returning null, so it cannot share newOrThrow.
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t a) { return newAlignedOrThrow(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return newAlignedOrThrow(size, a); }
// All forms of delete can use the same call, since the news above take their memory from
// __libc_malloc or __libc_memalign and __libc_free accepts both.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
