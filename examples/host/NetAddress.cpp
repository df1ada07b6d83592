// Winsock 2 comes first: windows.h, which NetAddress.h includes, would otherwise bring in the first one.
#include <winsock2.h>

#include "NetAddress.h"
#include "SnmpConnection.h"
#include "WinHttpRequest.h"

// winspool.h defines SetPort as a macro, which would rename the member defined below.
#undef SetPort

namespace KaltHost {

NetAddress* NetAddress::Create(const std::wstring& address, SnmpSettings snmp)
{
    HINTERNET session = WinHttpOpen(L"kalthost/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    return session ? new NetAddress(address, std::move(snmp), session) : nullptr;
}

NetAddress::NetAddress(std::wstring address, SnmpSettings snmp, HINTERNET session)
    : address_(std::move(address)), snmp_(std::move(snmp)), session_(session), port_(ports_.begin()->c_str())
{
    bWebServicePortAvailable = TRUE;
}

NetAddress::~NetAddress()
{
    WinHttpCloseHandle(session_);
}

const wchar_t* NetAddress::GetAddress()
{
    return address_.c_str();
}

HRESULT NetAddress::CreateHTTPRequest(Kaltrix::HTTPRequest** request, int port)
{
    return CreateHTTPRequestEx(request, port);
}

// Every request can stream, so both factories make the same kind.
HRESULT NetAddress::CreateHTTPRequestEx(Kaltrix::HTTPRequest** request, int port)
{
    if (!request || port <= 0 || port > 65535) {
        return E_INVALIDARG;
    }
    *request = new WinHttpRequest(this, static_cast<INTERNET_PORT>(port), IsSecure());
    return S_OK;
}

HRESULT NetAddress::CreateMIBConnection(Kaltrix::MIBConnection** connection)
{
    if (!connection) {
        return E_INVALIDARG;
    }
    *connection = nullptr;
    return SnmpConnection::Open(address_, snmp_, connection);
}

void NetAddress::SetPort(const wchar_t* port)
{
    std::lock_guard lock(portLock_);
    port_ = ports_.insert(port ? port : L"").first->c_str();
}

const wchar_t* NetAddress::GetPort()
{
    return port_;
}

void NetAddress::SetSecure(bool secure)
{
    secure_ = secure;
}

bool NetAddress::IsSecure()
{
    return secure_;
}

} // namespace KaltHost
