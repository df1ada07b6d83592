// Allocation failures on demand. This program replaces the global operator new, so the library's
// sources linked into it allocate through it; the library itself carries no hook. Only the thread
// that armed a failure sees it.
#pragma once

namespace AllocationFault {

// The count-th allocation on this thread from now on fails (1: the next), and only that one.
void FailAt(long count);
// Disarms; true when the armed failure happened.
bool Disarm();

// The most bytes that blocks from operator new held at once since ResetPeak, beyond what they held
// then.
void ResetPeak();
long long PeakBytes();

// While it lives, allocations on this thread neither fail nor count: the caller's own preparations.
class Paused
{
public:
    Paused();
    ~Paused();
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;

private:
    long countdown_;
};

} // namespace AllocationFault
