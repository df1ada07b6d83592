// The monitor block: the one external monitor of the process and what it was last told, shared by
// all log modules through the second named block.
#pragma once

#include "logging/ExtMonitor.h"
#include "logging/SharedMemBlockBase.h"
#include "src/Win32/ComPtr.h"

#include <cstdint>
#include <string>

namespace TarnLogging {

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

    // A call prepared under the block lock and made outside it.
    class Call
    {
    public:
        Call() = default;
        Call(const Win32::ComPtr<IExtMonitor>& monitor, int mode, std::wstring given, std::wstring sent);

        // The monitor's result, or E_NOTIMPL when nothing is to be sent.
        HRESULT Send();

    private:
        Win32::ComPtr<IExtMonitor> monitor_; // a reference of the call's own
        int mode_ = 0;
        std::wstring given_;
        std::wstring sent_;
    };

    CExtMonitorSettings() = default;
    ~CExtMonitorSettings() override;

    static CSharedMemBlockBase* Create();

    // Reads the monitor values of the exe key; a new class identifier replaces the monitor.
    void ReadFromRegistry(HKEY exeKey, const std::wstring& exeFileName);

    // Under the block lock: what mode 2-4 (or 0-1) sends for this text; empty when nothing is sent.
    Call Prepare(int mode, const wchar_t* text);
    // Prepare and Send at once (the registry read does this under the lock).
    HRESULT Notify(int mode, const wchar_t* text);

    // Balances this block's own CoInitialize: at most once, and only on the thread that made it.
    void BalanceCom();

private:
    Win32::ComPtr<IExtMonitor> monitor_;
    bool comInitialised_ = false;
    DWORD comThread_ = 0;
    std::wstring classIdText_;
    std::wstring lastClass_;
    std::uint32_t flags_ = 0;
};

} // namespace TarnLogging
