#pragma once

// Counts heap and mutex calls made by one thread while it is armed. The counting hooks replace the
// global operator new/delete and interpose malloc, calloc, realloc, free, the aligned allocators and
// pthread_mutex_lock/trylock for the whole executable; other threads and unarmed stretches are not counted.
namespace realtime
{
struct Counts
{
    long heapCalls = 0; // allocations and frees of any kind
    long lockCalls = 0; // pthread_mutex_lock and pthread_mutex_trylock
};

/** Starts counting on the calling thread, from zero. */
void arm() noexcept;

/** Stops counting on the calling thread and returns what was counted since arm(). */
Counts disarm() noexcept;
} // namespace realtime
