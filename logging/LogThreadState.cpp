#include "logging/LogThreadState.h"

#include "logging/LastErrorRestore.h"

#include <memory>
#include <new>

namespace TarnLogging {

namespace ThreadStateDetail {
volatile DWORD g_slot = TLS_OUT_OF_INDEXES;
} // namespace ThreadStateDetail

namespace {

SRWLOCK g_slotLock = SRWLOCK_INIT;
DWORD g_fiberSlot = FLS_OUT_OF_INDEXES;
bool g_closed = false;

// Runs when a thread ends (and for every thread's state when the slot is freed).
void WINAPI FreeThreadState(void* data)
{
    auto* state = static_cast<LogThreadState*>(data);
    if (state == nullptr) {
        return;
    }
    if (state->ownerThread == GetCurrentThreadId() && ThreadStateDetail::g_slot != TLS_OUT_OF_INDEXES) {
        TlsSetValue(ThreadStateDetail::g_slot, nullptr);
    }
    delete state;
}

bool EnsureSlots()
{
    AcquireSRWLockExclusive(&g_slotLock);
    if (!g_closed && ThreadStateDetail::g_slot == TLS_OUT_OF_INDEXES) {
        const DWORD fiberSlot = FlsAlloc(&FreeThreadState);
        const DWORD slot = fiberSlot == FLS_OUT_OF_INDEXES ? TLS_OUT_OF_INDEXES : TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES && fiberSlot != FLS_OUT_OF_INDEXES) {
            FlsFree(fiberSlot);
        } else {
            g_fiberSlot = fiberSlot;
            ThreadStateDetail::g_slot = slot;
        }
    }
    const bool ready = ThreadStateDetail::g_slot != TLS_OUT_OF_INDEXES;
    ReleaseSRWLockExclusive(&g_slotLock);
    return ready;
}

// Frees the slots when the library unloads, so that no thread's exit calls into unloaded code.
struct SlotOwner
{
    ~SlotOwner()
    {
        AcquireSRWLockExclusive(&g_slotLock);
        g_closed = true;
        if (g_fiberSlot != FLS_OUT_OF_INDEXES) {
            FlsFree(g_fiberSlot);
            g_fiberSlot = FLS_OUT_OF_INDEXES;
        }
        if (ThreadStateDetail::g_slot != TLS_OUT_OF_INDEXES) {
            const DWORD slot = ThreadStateDetail::g_slot;
            ThreadStateDetail::g_slot = TLS_OUT_OF_INDEXES;
            TlsFree(slot);
        }
        ReleaseSRWLockExclusive(&g_slotLock);
    }
} g_slotOwner;

} // namespace

LogThreadState* ThreadStateDetail::FindInExpansionSlot(DWORD slot)
{
    if (slot == TLS_OUT_OF_INDEXES) {
        return nullptr;
    }
    CLastErrorRestore keep;
    return static_cast<LogThreadState*>(TlsGetValue(slot));
}

LogThreadState* GetThreadState()
{
    if (LogThreadState* state = FindThreadState()) {
        return state;
    }
    CLastErrorRestore keep;
    if (!EnsureSlots()) {
        return nullptr;
    }
    std::unique_ptr<LogThreadState> state(new (std::nothrow) LogThreadState);
    if (!state) {
        return nullptr;
    }
    state->ownerThread = GetCurrentThreadId();
    if (!TlsSetValue(ThreadStateDetail::g_slot, state.get())) {
        return nullptr;
    }
    FlsSetValue(g_fiberSlot, state.get());
    return state.release(); // freed by FreeThreadState when the thread ends or the slot goes
}

void RememberOff(const CLogModule* module, std::uint32_t passMask)
{
    LogThreadState* state = FindThreadState();
    if (state == nullptr || state->depth == 0) {
        return;
    }
    const std::uint64_t tick = GetTickCount64();
    for (auto& entry : state->off) {
        if (entry.module == module) {
            entry = {module, state->epoch, passMask, tick};
            return;
        }
    }
    state->off[state->nextOff] = {module, state->epoch, passMask, tick};
    state->nextOff = (state->nextOff + 1) % (sizeof(state->off) / sizeof(state->off[0]));
}

} // namespace TarnLogging
