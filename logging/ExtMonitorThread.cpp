#include "logging/ExtMonitorThread.h"

#include "logging/ExtMonitorSettings.h"
#include "src/Win32/Bstr.h"

#include <new>
#include <utility>

namespace TarnLogging {

namespace {

constexpr DWORD kStopWaitMs = 5000;

class Hold
{
public:
    explicit Hold(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~Hold() { LeaveCriticalSection(&section_); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    CRITICAL_SECTION& section_;
};

// The calls that reach the monitor while the thread waits for work, for a component that sends
// window messages to its own apartment.
void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

std::shared_ptr<CExtMonitorThread> CExtMonitorThread::Create()
{
    std::shared_ptr<CExtMonitorThread> made(new (std::nothrow) CExtMonitorThread);
    if (made && made->wake_ == nullptr) {
        made.reset();
    }
    return made;
}

CExtMonitorThread::CExtMonitorThread() : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
    InitializeCriticalSection(&lock_);
}

CExtMonitorThread::~CExtMonitorThread()
{
    if (thread_ != nullptr) {
        CloseHandle(thread_);
    }
    if (wake_ != nullptr) {
        CloseHandle(wake_);
    }
    DeleteCriticalSection(&lock_);
}

bool CExtMonitorThread::Post(Command command)
{
    {
        Hold hold(lock_);
        if (stopping_ || (command.mode != kReplace && waiting_.size() >= kMaxWaiting)) {
            return false;
        }
        if (command.mode == kReplace) {
            creationFailed_.store(false, std::memory_order_release);
        }
        waiting_.push_back(std::move(command));
        if (!running_) {
            // The library stays loaded for the rest of the process once the thread may run its
            // code: unloaded under the thread's own end, it would have that end call into the
            // unloaded library.
            HMODULE self = nullptr;
            auto* owner = new (std::nothrow) std::shared_ptr<CExtMonitorThread>(shared_from_this());
            HANDLE thread = nullptr;
            if (owner != nullptr &&
                GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                   reinterpret_cast<LPCWSTR>(&CExtMonitorThread::Run), &self)) {
                thread = CreateThread(nullptr, 0, &CExtMonitorThread::Run, owner, 0, nullptr);
            }
            if (thread == nullptr) {
                delete owner;
                waiting_.pop_back();
                return false;
            }
            if (thread_ != nullptr) {
                CloseHandle(thread_);
            }
            thread_ = thread;
            running_ = true;
        }
    }
    SetEvent(wake_);
    return true;
}

void CExtMonitorThread::Stop()
{
    HANDLE thread = nullptr;
    {
        Hold hold(lock_);
        stopping_ = true;
        if (running_) {
            thread = thread_;
        }
    }
    SetEvent(wake_);
    if (thread != nullptr) {
        // At process exit the thread is already gone; elsewhere it ends promptly once woken.
        WaitForSingleObject(thread, kStopWaitMs);
    }
}

DWORD WINAPI CExtMonitorThread::Run(void* parameter)
{
    std::unique_ptr<std::shared_ptr<CExtMonitorThread>> owner(
        static_cast<std::shared_ptr<CExtMonitorThread>*>(parameter));
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (*owner)->Loop();
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return 0;
}

// Runs until stopped, or until no monitor is left and nothing waits.
void CExtMonitorThread::Loop()
{
    for (;;) {
        std::deque<Command> batch;
        {
            Hold hold(lock_);
            if (stopping_) {
                running_ = false;
                break;
            }
            if (waiting_.empty() && !monitor_) {
                // Once running_ is false a new post starts a new thread, which owns monitor_ from
                // then on: this one must not touch it again.
                running_ = false;
                return;
            }
            batch.swap(waiting_);
        }
        if (batch.empty()) {
            MsgWaitForMultipleObjectsEx(1, &wake_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            PumpMessages();
            continue;
        }
        for (const Command& command : batch) {
            Execute(command);
        }
    }
    // The monitor belongs to this thread's apartment, so it is released here, before the apartment
    // goes. No thread follows this one: a stopped thread takes no more posts.
    monitor_.Reset();
}

void CExtMonitorThread::Execute(const Command& command)
{
    const Win32::Bstr text(command.text);
    if (command.mode == kReplace) {
        if (monitor_ && text.Get() != nullptr) {
            monitor_->Shutdown(text.Get());
        }
        monitor_.Reset();
        if (SUCCEEDED(CoCreateInstance(command.classId, nullptr, CLSCTX_ALL, IID_IExtMonitor,
                                       reinterpret_cast<void**>(monitor_.Put()))) &&
            monitor_) {
            const Win32::Bstr given(command.parameterText);
            const Win32::Bstr sent(command.parameterText.empty() ? std::wstring(L"<unknown>")
                                                                 : command.parameterText);
            if (given.Get() != nullptr && sent.Get() != nullptr) {
                monitor_->Initialize(given.Get(), sent.Get());
            }
        }
        creationFailed_.store(!monitor_, std::memory_order_release);
        return;
    }
    if (!monitor_ || text.Get() == nullptr) {
        return;
    }
    switch (command.mode) {
    case CExtMonitorSettings::ClassChange:
        monitor_->ClassChanged(text.Get());
        break;
    case CExtMonitorSettings::Entered:
        monitor_->FunctionEntered(text.Get());
        break;
    case CExtMonitorSettings::Exited:
        monitor_->FunctionExited(text.Get());
        break;
    default:
        break;
    }
}

} // namespace TarnLogging
