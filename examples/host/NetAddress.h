// A printer on the network, as kaltdm32 reaches it: HTTP and TLS through WinHTTP, SNMP v2c over UDP.
#pragma once

#include "Counted.h"
#include "Kaltrix/TarnNetAddress.h"
#include <windows.h>
#include <winhttp.h>
#include <atomic>
#include <mutex>
#include <set>
#include <string>

#pragma push_macro("SetPort")
#undef SetPort

namespace KaltHost {

struct SnmpSettings
{
    std::wstring readCommunity = L"public";
    std::wstring writeCommunity = L"private";
    int port = 161;
    DWORD timeoutMs = 2000;
    int retries = 1; // further sends after a time-out
};

// One device, by its IPv4 or IPv6 literal. Create gives one reference; Dispose gives it back.
// Requests and MIB connections hold a reference of their own, so they may outlive the caller's.
// Every operation may be called from several threads at once.
class NetAddress final : public Counted<Kaltrix::TarnNetAddress>
{
public:
    // NULL when WinHTTP cannot open a session.
    static NetAddress* Create(const std::wstring& address, SnmpSettings snmp = {});

    const wchar_t* GetAddress() override;
    HRESULT CreateHTTPRequest(Kaltrix::HTTPRequest** request, int port) override;
    HRESULT CreateHTTPRequestEx(Kaltrix::HTTPRequest** request, int port) override;
    HRESULT CreateMIBConnection(Kaltrix::MIBConnection** connection) override;
    void SetPort(const wchar_t* port) override;
    const wchar_t* GetPort() override;
    void SetSecure(bool secure) override;
    bool IsSecure() override;

    HINTERNET Session() const { return session_; }

private:
    NetAddress(std::wstring address, SnmpSettings snmp, HINTERNET session);
    ~NetAddress() override;
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }

    const std::wstring address_;
    const SnmpSettings snmp_;
    const HINTERNET session_;
    std::atomic<bool> secure_{false};
    // GetPort hands out a pointer that another thread's SetPort must not invalidate, so every port
    // text ever set is kept (a device has few).
    std::mutex portLock_;
    std::set<std::wstring> ports_{L""};
    std::atomic<const wchar_t*> port_;
};

} // namespace KaltHost

#pragma pop_macro("SetPort")
