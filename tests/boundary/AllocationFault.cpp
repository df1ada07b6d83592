#include "AllocationFault.h"

#include <windows.h>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_countdown{0};
std::atomic<DWORD> g_thread{0};
std::atomic<bool> g_happened{false};

bool FailsNow()
{
    if (g_countdown.load(std::memory_order_relaxed) == 0 || GetCurrentThreadId() != g_thread.load()) {
        return false;
    }
    if (--g_countdown == 0) {
        g_happened = true;
        return true;
    }
    return false;
}

void* Allocate(std::size_t size) noexcept
{
    return FailsNow() ? nullptr : std::malloc(size == 0 ? 1 : size);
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
    g_countdown = count;
}

bool Disarm()
{
    g_countdown = 0;
    return g_happened.exchange(false);
}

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
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
