// The thread that the external monitor lives on. The monitor is made, called and released on this
// one thread, in an apartment of its own, so a component of any threading model is called only
// as COM allows, and no host thread's COM is touched. Log records hand their notifications over
// and go on; the thread makes the calls in the order handed over.
#pragma once

#include "logging/ExtMonitor.h"
#include "src/Win32/ComPtr.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace TarnLogging {

class CExtMonitorThread : public std::enable_shared_from_this<CExtMonitorThread>
{
public:
    // Replace shuts the current monitor down with text and makes one of classId, initialised with
    // given and text; the other modes are the monitor operations of CExtMonitorSettings.
    struct Command
    {
        int mode = 0;
        CLSID classId = {};
        std::wstring given;
        std::wstring text;
        std::wstring parameterText; // Replace only: the text the new monitor is initialised with
    };
    static constexpr int kReplace = -1;
    // Notifications beyond this many waiting are dropped, so a monitor that stalls cannot grow the
    // host's memory.
    static constexpr std::size_t kMaxWaiting = 4096;

    static std::shared_ptr<CExtMonitorThread> Create();
    ~CExtMonitorThread();
    CExtMonitorThread(const CExtMonitorThread&) = delete;
    CExtMonitorThread& operator=(const CExtMonitorThread&) = delete;

    // Queues the command, starting the thread when none runs. False when it was not taken.
    bool Post(Command command);
    // False once the last replacement made no monitor, until the next replacement is posted.
    bool MayHaveMonitor() const { return !creationFailed_.load(std::memory_order_acquire); }
    // Ends the thread, which releases the monitor without a shutdown call; waits up to 5 s.
    void Stop();

private:
    CExtMonitorThread();
    static DWORD WINAPI Run(void* parameter);
    void Loop();
    void Execute(const Command& command);

    CRITICAL_SECTION lock_;
    HANDLE wake_ = nullptr;
    HANDLE thread_ = nullptr;
    bool running_ = false;
    bool stopping_ = false;
    std::deque<Command> waiting_;
    std::atomic<bool> creationFailed_{false};
    Win32::ComPtr<IExtMonitor> monitor_; // the thread's alone
};

} // namespace TarnLogging
