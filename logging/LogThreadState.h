// What the logging code keeps per thread: the depth of open scopes, the modules found switched off
// during the current outermost scope, and the fault guard's state. Reading it is a plain memory
// read, so a record that is switched off costs no kernel call, lock or allocation.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <csetjmp>
#include <cstdint>

namespace TarnLogging {

class CLogModule;

struct LogThreadState
{
    // How long a module's finding "switched off" answers for it within one outermost scope.
    static constexpr std::uint64_t kOffAnswerMs = 1000;

    struct OffEntry
    {
        const CLogModule* module;
        std::uint32_t epoch;
        std::uint32_t passMask; // type bits that some setting of the module lets through
        std::uint64_t tick;
    };

    DWORD ownerThread = 0;
    std::uint32_t depth = 0; // open scopes on this thread
    std::uint32_t epoch = 0; // counts outermost scopes
    OffEntry off[4] = {};
    std::uint32_t nextOff = 0;

    std::uint32_t armed = 0; // nesting of log records under the fault guard
    void* faultHandler = nullptr;
    bool faultPending = false;
    EXCEPTION_RECORD fault = {};
    std::jmp_buf* resume = nullptr; // 32 bits: where a fault inside the C runtime returns to

    // True when the module found, during this outermost scope and less than a second ago, that no
    // setting lets a record of this type through. Records with an information level always ask.
    bool IsKnownOff(const CLogModule* module, std::uint32_t type, std::uint64_t tick) const
    {
        if (depth == 0 || (type & 0xF) != 0) {
            return false;
        }
        for (const auto& entry : off) {
            if (entry.module == module && entry.epoch == epoch && tick - entry.tick < kOffAnswerMs) {
                return (type & entry.passMask) == 0;
            }
        }
        return false;
    }
};

namespace ThreadStateDetail {
extern volatile DWORD g_slot;
LogThreadState* FindInExpansionSlot(DWORD slot);
} // namespace ThreadStateDetail

// This thread's state, or NULL when it has none yet or the library is unloading.
inline LogThreadState* FindThreadState()
{
    const DWORD slot = ThreadStateDetail::g_slot;
    if (slot < TLS_MINIMUM_AVAILABLE) {
        // The slot array of the thread block: what TlsGetValue reads, without touching the
        // thread's last error.
#if defined(__GNUC__) && !defined(__clang__)
        // GCC 12 takes the segment read inside NtCurrentTeb for an access to an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
        return static_cast<LogThreadState*>(NtCurrentTeb()->TlsSlots[slot]);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    return ThreadStateDetail::FindInExpansionSlot(slot);
}

// As FindThreadState, creating the state on the thread's first scope.
LogThreadState* GetThreadState();

// Notes which types the module lets through, for the rest of this outermost scope.
void RememberOff(const CLogModule* module, std::uint32_t passMask);

} // namespace TarnLogging
