// The monitor block: the one external monitor of the process and what it was last told, shared by
// all log modules through the second named block.
#pragma once

#include "logging/ExtMonitor.h"
#include "logging/SharedMemBlockBase.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace TarnLogging {

class CExtMonitorThread;

class CExtMonitorSettings : public CSharedMemBlockBase
{
public:
    enum Mode : int
    {
        Initialize = 0,
        Shutdown = 1,
        ClassChange = 2,
        Entered = 3,
        Exited = 4,
    };

    CExtMonitorSettings() = default;
    // Ends the monitor's thread, which releases the monitor without telling it to shut down.
    ~CExtMonitorSettings() override;

    static CSharedMemBlockBase* Create();

    // Reads the monitor values of the exe key; a new class identifier replaces the monitor.
    void ReadFromRegistry(HKEY exeKey, const std::wstring& exeFileName);

    // Under the block lock: hands the notification of mode 2-4 to the monitor's thread. S_OK when
    // it was handed over, E_NOTIMPL when nothing is sent.
    HRESULT Notify(int mode, const wchar_t* text);

private:
    std::shared_ptr<CExtMonitorThread> thread_; // made with the first monitor
    bool active_ = false;                       // a class identifier was handed over
    std::wstring classIdText_;
    std::wstring lastClass_;
    std::uint32_t flags_ = 0;
};

} // namespace TarnLogging
