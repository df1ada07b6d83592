// The reachability probe: one blocking TCP connect to an IPv4 or IPv6 literal. A host name is never
// resolved, so a device named by its name counts as unreachable.
#include "src/DataModel/IPPProviderImpl.h"

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#include <cwchar>
#include <vector>

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

constexpr WORD kSocketVersion = MAKEWORD(1, 1);

// An IPv4 literal, optionally followed by ":" and a port, and nothing else.
bool IsIPv4Literal(const std::wstring& host)
{
    unsigned int a = 0, b = 0, c = 0, d = 0, port = 0;
    wchar_t separator = 0, trailing = 0;
    const int fields =
        swscanf(host.c_str(), L"%3u.%3u.%3u.%3u%lc%u%lc", &a, &b, &c, &d, &separator, &port, &trailing);
    const bool shape = fields == 4 || (fields == 6 && separator == L':');
    return shape && a <= 255 && b <= 255 && c <= 255 && d <= 255 && port <= 65535;
}

// Starts the socket library for one probe and cleans it up again.
class SocketLibrary
{
public:
    SocketLibrary()
    {
        WSADATA data{};
        started_ = WSAStartup(kSocketVersion, &data) == 0;
        usable_ = started_ && data.wVersion == kSocketVersion;
    }
    ~SocketLibrary()
    {
        if (started_) {
            const DWORD error = GetLastError();
            WSACleanup();
            SetLastError(error);
        }
    }
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;
    bool Usable() const { return usable_; }

private:
    bool started_ = false;
    bool usable_ = false;
};

// The address text for WSAStringToAddressW, which wants a writable text.
bool ToAddress(std::wstring text, int family, sockaddr_storage& address)
{
    std::vector<wchar_t> writable(text.begin(), text.end());
    writable.push_back(L'\0');
    INT length = sizeof(address);
    return WSAStringToAddressW(writable.data(), family, nullptr, reinterpret_cast<sockaddr*>(&address),
                               &length) == 0;
}

bool Connect(int family, const sockaddr_storage& address)
{
    const SOCKET s = socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return false;
    }
    const int length = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    const bool connected = connect(s, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    const DWORD error = GetLastError();
    closesocket(s);
    SetLastError(error);
    return connected;
}

} // namespace

IPPProviderImpl::ProbePorts& IPPProviderImpl::ProbePortsInUse()
{
    static ProbePorts ports;
    return ports;
}

bool IPPProviderImpl::DeviceExists(const std::wstring& host, const std::wstring& port)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::DeviceExists");
    const bool ipv6 = TarnUtils::IsIPv6Literal(host);
    if (!ipv6 && !IsIPv4Literal(host)) {
        return false;
    }
    SocketLibrary library;
    if (!library.Usable()) {
        return false;
    }
    const ProbePorts& ports = ProbePortsInUse();
    const unsigned short portNumber = port == L"80" ? ports.web : ports.ipp;
    sockaddr_storage address{};
    if (ipv6) {
        const std::wstring portText = std::to_wstring(portNumber);
        const std::wstring text =
            host.find(L'[') != std::wstring::npos ? host + L":" + portText : L"[" + host + L"]:" + portText;
        return ToAddress(text, AF_INET6, address) && Connect(AF_INET6, address);
    }
    if (!ToAddress(host, AF_INET, address)) {
        return false;
    }
    reinterpret_cast<sockaddr_in&>(address).sin_port = htons(portNumber);
    return Connect(AF_INET, address);
}

} // namespace Kaltrix
