// A slim reader/writer lock, taken exclusively (std::lock_guard works with it).
#pragma once

#include <windows.h>

namespace TarnUtils {

// Constant-initialised and trivially destructible: a static one is usable throughout static
// construction and destruction, before and after every other object of the library.
class CSrwLock
{
public:
    constexpr CSrwLock() = default;
    CSrwLock(const CSrwLock&) = delete;
    CSrwLock& operator=(const CSrwLock&) = delete;

    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

} // namespace TarnUtils
