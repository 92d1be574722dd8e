#include "platform/foundation/FreedMemory.h"

#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/UserTurn.h"

#include <atomic>
#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepFreedMemoryReturnable()
{
#if defined(__GLIBC__)
    // glibc's own starting values; setting them stops it from moving them.
    constexpr int limit = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, limit);
    mallopt(M_TRIM_THRESHOLD, limit);
#endif
}

void returnFreedMemoryToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void returnFreedMemoryToSystemSoon()
{
#if defined(__GLIBC__)
    static std::atomic<bool> waiting{false};
    if (waiting.exchange(true))
        return;
    GlobalQueue::start([] {
        // The trim walks every arena under its lock, and the main thread's allocations
        // wait for it: not while the user's tap is being answered.
        UserTurn::waitUntilOver();
        // Cleared first: what is freed while this one runs gets a run of its own.
        waiting.store(false);
        returnFreedMemoryToSystem();
    });
#endif
}
