/*
 * Replaces the global operator new and delete so that one chosen allocation can fail and the bytes
 * held can be measured. The new operators end in Allocate, which asks FailsNow before it calls
 * malloc and counts the block it got; the delete operators end in Free, which takes the block's
 * size off again. FailAt, Disarm and Paused share one countdown, where 0 means that nothing is
 * armed.
 */
#include "AllocationFault.h"

#include <windows.h>
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<long> g_countdown{0};
std::atomic<DWORD> g_thread{0};
std::atomic<bool> g_happened{false};
std::atomic<long long> g_bytes{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_base{0};

void Count(void* block)
{
    const long long now = g_bytes += static_cast<long long>(_msize(block));
    long long peak = g_peak.load();
    // A failed exchange loads the newer peak into peak, so the loop ends once this value is stored
    // or another thread's is at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void Free(void* block) noexcept
{
    if (block) {
        g_bytes -= static_cast<long long>(_msize(block));
        std::free(block);
    }
}

bool FailsNow()
{
    if (g_countdown.load(std::memory_order_relaxed) == 0 || GetCurrentThreadId() != g_thread.load()) {
        return false;
    }
    // After FailAt(2) the first allocation takes the countdown to 1 and succeeds, the second takes
    // it to 0 and fails, and the third finds 0 and is let through.
    if (--g_countdown == 0) {
        g_happened = true;
        return true;
    }
    return false;
}

void* Allocate(std::size_t size) noexcept
{
    void* block = FailsNow() ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (block) {
        Count(block);
    }
    return block;
}

void* AllocateOrThrow(std::size_t size)
{
    void* block = Allocate(size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

namespace AllocationFault {

void FailAt(long count)
{
    g_happened = false;
    g_thread = GetCurrentThreadId();
    // Stored last, so the thread and the cleared flag are in place once the countdown arms the
    // failure.
    g_countdown = count;
}

bool Disarm()
{
    g_countdown = 0;
    return g_happened.exchange(false);
}

void ResetPeak()
{
    g_base = g_bytes.load();
    g_peak = g_base.load();
}

long long PeakBytes()
{
    return g_peak.load() - g_base.load();
}

// Setting the countdown aside stops failures, but Count still adds the bytes of these blocks.
Paused::Paused() : countdown_(g_countdown.exchange(0))
{}

Paused::~Paused()
{
    g_countdown = countdown_;
}

} // namespace AllocationFault

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    Free(block);
}

void operator delete[](void* block) noexcept
{
    Free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    Free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Free(block);
}
