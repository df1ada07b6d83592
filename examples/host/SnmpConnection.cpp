#include "SnmpConnection.h"
#include <ws2tcpip.h>
#include <oleauto.h>

namespace KaltHost {

namespace {

// Large enough for any message an agent sends over UDP.
constexpr int kMaxDatagram = 65507;
// Stray datagrams passed over while one answer is awaited, at most.
constexpr int kMaxStray = 16;
// The value of each binding of a get.
const std::string kNullValue("\x05\x00", 2);

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                            nullptr, nullptr);
    }
    return out;
}

BSTR Text(const std::vector<std::uint8_t>& bytes)
{
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    UINT page = CP_UTF8;
    int chars = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, data, size, nullptr, 0);
    if (chars <= 0) {
        page = CP_ACP;
        chars = MultiByteToWideChar(page, 0, data, size, nullptr, 0);
    }
    BSTR text = SysAllocStringLen(nullptr, chars > 0 ? chars : 0);
    if (text && chars > 0) {
        MultiByteToWideChar(page, 0, data, size, text, chars);
    }
    return text;
}

HRESULT ToVariant(const Snmp::Binding& binding, VARIANT* value)
{
    VariantInit(value);
    BerReader contents(binding.value.data(), binding.value.size());
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    std::wstring oid;
    switch (binding.tag) {
    case Snmp::Integer:
        if (!contents.AsSigned(&signedValue) || signedValue < INT32_MIN || signedValue > INT32_MAX) {
            return SnmpResult::kMalformed;
        }
        value->vt = VT_I4;
        value->lVal = static_cast<LONG>(signedValue);
        return S_OK;
    case Snmp::Counter32:
    case Snmp::Gauge32:
    case Snmp::TimeTicks:
        if (!contents.AsUnsigned(&unsignedValue) || unsignedValue > 0xFFFFFFFFu) {
            return SnmpResult::kMalformed;
        }
        value->vt = VT_UI4;
        value->ulVal = static_cast<ULONG>(unsignedValue);
        return S_OK;
    case Snmp::Counter64:
        if (!contents.AsUnsigned(&unsignedValue)) {
            return SnmpResult::kMalformed;
        }
        value->vt = VT_UI8;
        value->ullVal = unsignedValue;
        return S_OK;
    case Snmp::OctetString:
    case Snmp::Opaque:
        value->bstrVal = Text(binding.value);
        value->vt = VT_BSTR;
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    case Snmp::ObjectId:
        if (!contents.AsOid(&oid)) {
            return SnmpResult::kMalformed;
        }
        value->bstrVal = SysAllocString(oid.c_str());
        value->vt = VT_BSTR;
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    case Snmp::IpAddress:
        if (binding.value.size() != 4) {
            return SnmpResult::kMalformed;
        }
        for (std::uint8_t part : binding.value) {
            oid += (oid.empty() ? L"" : L".") + std::to_wstring(part);
        }
        value->bstrVal = SysAllocString(oid.c_str());
        value->vt = VT_BSTR;
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    case Snmp::Null:
        value->vt = VT_NULL;
        return S_OK;
    case Snmp::NoSuchObject:
    case Snmp::NoSuchInstance:
        return SnmpResult::kNoSuchName;
    case Snmp::EndOfMibView:
        return SnmpResult::kEndOfMib;
    default:
        return SnmpResult::kMalformed;
    }
}

std::optional<std::string> SetElement(const VARIANT& value)
{
    VARIANT number;
    VariantInit(&number);
    switch (value.vt) {
    case VT_BSTR:
        return Snmp::EncodeOctetString(Utf8(value.bstrVal ? value.bstrVal : L""));
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
    case VT_BOOL:
        if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&value), 0, VT_I8))) {
            return std::nullopt;
        }
        return Snmp::EncodeInteger(number.llVal);
    default:
        return std::nullopt;
    }
}

} // namespace

HRESULT SnmpConnection::Open(const std::wstring& address, const SnmpSettings& settings,
                             Kaltrix::MIBConnection** connection)
{
    WSADATA data;
    if (const int started = WSAStartup(MAKEWORD(2, 2), &data); started != 0) {
        return HRESULT_FROM_WIN32(started);
    }
    ADDRINFOW hints{};
    hints.ai_flags = AI_NUMERICHOST; // an address literal, never a name to look up
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    ADDRINFOW* found = nullptr;
    const std::wstring port = std::to_wstring(settings.port);
    if (const int failed = GetAddrInfoW(address.c_str(), port.c_str(), &hints, &found); failed != 0) {
        WSACleanup();
        return HRESULT_FROM_WIN32(failed);
    }
    // Connected, so that only the agent's answers arrive and an absent agent shows at once.
    SOCKET socket = ::socket(found->ai_family, SOCK_DGRAM, IPPROTO_UDP);
    const DWORD timeout = settings.timeoutMs;
    const bool ready = socket != INVALID_SOCKET &&
                       connect(socket, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0 &&
                       setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                                  sizeof timeout) == 0;
    const int error = WSAGetLastError();
    FreeAddrInfoW(found);
    if (!ready) {
        if (socket != INVALID_SOCKET) {
            closesocket(socket);
        }
        WSACleanup();
        return HRESULT_FROM_WIN32(error);
    }
    *connection = new SnmpConnection(socket, settings);
    return S_OK;
}

SnmpConnection::SnmpConnection(SOCKET socket, const SnmpSettings& settings)
    : socket_(socket), settings_(settings),
      nextRequestId_(static_cast<std::int32_t>(GetTickCount() & 0x3FFFFFFF))
{}

SnmpConnection::~SnmpConnection()
{
    closesocket(socket_);
    WSACleanup();
}

HRESULT SnmpConnection::GetValue(const wchar_t* oid, VARIANT* value)
{
    if (!oid || !value) {
        return E_INVALIDARG;
    }
    Snmp::Response response;
    if (const HRESULT hr = Exchange(Snmp::PduType::Get, {{oid, kNullValue}}, &response); FAILED(hr)) {
        return hr;
    }
    return ToVariant(response.bindings[0], value);
}

HRESULT SnmpConnection::GetMultipleValues(const wchar_t* const* oids, VARIANT* values, DWORD count)
{
    if (!oids || !values || count == 0) {
        return E_INVALIDARG;
    }
    std::vector<std::pair<std::wstring, std::string>> bindings;
    for (DWORD i = 0; i < count; ++i) {
        if (!oids[i]) {
            return E_INVALIDARG;
        }
        bindings.emplace_back(oids[i], kNullValue);
    }
    Snmp::Response response;
    if (const HRESULT hr = Exchange(Snmp::PduType::Get, bindings, &response); FAILED(hr)) {
        return hr;
    }
    for (DWORD i = 0; i < count; ++i) {
        const HRESULT hr = ToVariant(response.bindings[i], &values[i]);
        if (hr == SnmpResult::kNoSuchName) {
            VariantInit(&values[i]);
        } else if (FAILED(hr)) {
            for (DWORD j = 0; j < i; ++j) {
                VariantClear(&values[j]);
            }
            return hr;
        }
    }
    return S_OK;
}

HRESULT SnmpConnection::GetNextOidAndValue(const wchar_t* oid, wchar_t* nextOid, DWORD nextOidSize,
                                           VARIANT* value)
{
    if (!oid || !nextOid || !value) {
        return E_INVALIDARG;
    }
    Snmp::Response response;
    if (const HRESULT hr = Exchange(Snmp::PduType::GetNext, {{oid, kNullValue}}, &response); FAILED(hr)) {
        return hr;
    }
    const Snmp::Binding& next = response.bindings[0];
    if (next.oid.size() + 1 > nextOidSize) {
        return E_OUTOFMEMORY;
    }
    if (const HRESULT hr = ToVariant(next, value); FAILED(hr)) {
        return hr;
    }
    next.oid.copy(nextOid, next.oid.size());
    nextOid[next.oid.size()] = L'\0';
    return S_OK;
}

HRESULT SnmpConnection::SetValue(const wchar_t* oid, VARIANT value)
{
    const auto element = SetElement(value);
    if (!oid || !element) {
        return E_INVALIDARG;
    }
    Snmp::Response response;
    return Exchange(Snmp::PduType::Set, {{oid, *element}}, &response);
}

// Sends the request and waits for its answer, sending again after each time-out. The answer must
// carry the request's id, no error, and one binding for each of the request's.
HRESULT SnmpConnection::Exchange(Snmp::PduType type,
                                 const std::vector<std::pair<std::wstring, std::string>>& bindings,
                                 Snmp::Response* response)
{
    const std::wstring& community =
        type == Snmp::PduType::Set ? settings_.writeCommunity : settings_.readCommunity;
    const std::int32_t id = nextRequestId_++ & 0x7FFFFFFF;
    const auto request = Snmp::EncodeRequest(type, Utf8(community), id, bindings);
    if (!request) {
        return SnmpResult::kBadOid;
    }
    HRESULT hr = SnmpResult::kTimedOut;
    for (int attempt = 0; attempt <= settings_.retries && hr == SnmpResult::kTimedOut; ++attempt) {
        if (send(socket_, request->data(), static_cast<int>(request->size()), 0) == SOCKET_ERROR) {
            return HRESULT_FROM_WIN32(WSAGetLastError());
        }
        hr = Await(id, response);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (response->errorStatus != 0) {
        return SnmpResult::ErrorStatus(static_cast<long>(response->errorStatus));
    }
    return response->bindings.size() == bindings.size() ? S_OK : SnmpResult::kMalformed;
}

// Datagrams that are no answer to this request (late answers to an earlier one) are passed over.
HRESULT SnmpConnection::Await(std::int32_t requestId, Snmp::Response* response)
{
    std::vector<char> datagram(kMaxDatagram);
    for (int stray = 0; stray < kMaxStray; ++stray) {
        const int received = recv(socket_, datagram.data(), static_cast<int>(datagram.size()), 0);
        if (received == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            return error == WSAETIMEDOUT ? SnmpResult::kTimedOut : HRESULT_FROM_WIN32(error);
        }
        auto decoded = Snmp::DecodeResponse(reinterpret_cast<const std::uint8_t*>(datagram.data()),
                                            static_cast<std::size_t>(received));
        if (decoded && decoded->requestId == requestId) {
            *response = std::move(*decoded);
            return S_OK;
        }
    }
    return SnmpResult::kTimedOut;
}

} // namespace KaltHost
