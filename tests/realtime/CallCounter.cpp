/*
 * Counts the heap and mutex calls a thread makes between arm() and disarm(). The executable
 * defines the allocators, the mutex functions and operator new/delete itself, so a call lands in a
 * hook that bumps a thread-local counter when armed and then forwards to the real implementation.
 * Heap hooks forward to glibc's __libc_ entry points, mutex hooks to the next definition found by
 * dlsym. arm() and disarm() must run on the same thread, because the flag and both counters are
 * per thread.
 */
#include "CallCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

// glibc's own allocator entry points. Calling these instead of malloc or free keeps a hook from
// re-entering itself, and one operator new from being counted twice.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
// Plain thread-locals of the executable: reaching them allocates nothing and takes no lock.
thread_local bool armed = false;
thread_local long heapCalls = 0;
thread_local long lockCalls = 0;

// Called before the allocator runs, so a failed allocation is counted too.
inline void noteHeap() noexcept
{
    if (armed)
        ++heapCalls;
}

inline void noteLock() noexcept
{
    if (armed)
        ++lockCalls;
}

using MutexFn = int (*) (pthread_mutex_t*);

// Resolved on first use (which can come before main), without a function-local static: its guard may
// itself lock.
std::atomic<MutexFn> realLock { nullptr }, realTryLock { nullptr };

// Threads racing through the first call each look up the same name and store the same pointer, so
// no lock is needed.
MutexFn resolve (std::atomic<MutexFn>& slot, const char* name) noexcept
{
    auto fn = slot.load (std::memory_order_acquire);
    if (fn == nullptr)
    {
        // RTLD_NEXT skips the definition in this executable; finding that one would make the hook
        // call itself without end.
        fn = reinterpret_cast<MutexFn> (dlsym (RTLD_NEXT, name));
        slot.store (fn, std::memory_order_release);
    }
    return fn;
}

// Raises small alignments to pointer size: with 8-byte pointers, a request for 4 becomes 8 and 64
// stays 64. Counting is left to the callers.
void* alignedBlock (std::size_t alignment, std::size_t size) noexcept
{
    return __libc_memalign (alignment < sizeof (void*) ? sizeof (void*) : alignment, size);
}

void* newBlock (std::size_t size)
{
    noteHeap();
    // malloc may return null for zero bytes, which would look like a failure here, while operator
    // new must return a non-null pointer. So 0 is requested as 1.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* newAlignedBlock (std::size_t size, std::align_val_t alignment)
{
    noteHeap();
    if (auto* p = alignedBlock ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Serves plain, array, sized and aligned deletes alike, since __libc_free takes blocks from both
// __libc_malloc and __libc_memalign. Deleting null releases nothing and is not counted.
void deleteBlock (void* p) noexcept
{
    if (p != nullptr)
        noteHeap();
    __libc_free (p);
}
} // namespace

namespace realtime
{
void arm() noexcept
{
    heapCalls = 0;
    lockCalls = 0;
    // Set last, so counting starts only after both counters are back at zero.
    armed = true;
}

Counts disarm() noexcept
{
    armed = false;
    return { heapCalls, lockCalls };
}
} // namespace realtime

// ---- C allocators -----------------------------------------------------------------------------------

extern "C" void* malloc (std::size_t size) noexcept
{
    noteHeap();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteHeap();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, std::size_t size) noexcept
{
    // One call counts once, even if the block has to be moved.
    noteHeap();
    return __libc_realloc (p, size);
}

extern "C" void free (void* p) noexcept
{
    if (p != nullptr)
        noteHeap();
    __libc_free (p);
}

extern "C" void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteHeap();
    return alignedBlock (alignment, size);
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteHeap();
    return alignedBlock (alignment, size);
}

extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    noteHeap();
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16 and
    // is rejected. The call has been counted by then.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    auto* p = alignedBlock (alignment, size);
    // Errors come back as the return value, and *result is written only on success.
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

// ---- Mutexes ----------------------------------------------------------------------------------------

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    // Counted before the lock is taken, so a call that has to wait counts the same as an
    // uncontended one.
    noteLock();
    return resolve (realLock, "pthread_mutex_lock") (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    // Counts the attempt, whether or not the mutex is obtained.
    noteLock();
    return resolve (realTryLock, "pthread_mutex_trylock") (mutex);
}

// ---- C++ allocation functions -------------------------------------------------------------------

void* operator new (std::size_t size)
{
    return newBlock (size);
}

void* operator new[] (std::size_t size)
{
    return newBlock (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Does not go through newBlock, because failure must be reported as null rather than thrown.
    noteHeap();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteHeap();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    return newAlignedBlock (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return newAlignedBlock (size, alignment);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteHeap();
    return alignedBlock ((std::size_t) alignment, size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteHeap();
    return alignedBlock ((std::size_t) alignment, size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept
{
    deleteBlock (p);
}

void operator delete[] (void* p) noexcept
{
    deleteBlock (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    deleteBlock (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    deleteBlock (p);
}

void operator delete (void* p, const std::nothrow_t&) noexcept
{
    deleteBlock (p);
}

void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    deleteBlock (p);
}

void operator delete (void* p, std::align_val_t) noexcept
{
    deleteBlock (p);
}

void operator delete[] (void* p, std::align_val_t) noexcept
{
    deleteBlock (p);
}

void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    deleteBlock (p);
}

void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    deleteBlock (p);
}

void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    deleteBlock (p);
}

void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    deleteBlock (p);
}
