// The HTTP exchange of IPPOperations: one POST of an assembled request through the host, the
// judging of its answer and the Bearer challenge. The streamed senders share the helpers here.
#include "src/DataModel/IPPOperations.h"

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPDirectRequest.h"
#include "src/DataModel/IPPOperationsLog.h"
#include "src/DataModel/IPPRequestAttributes.h"
#include "src/Wire/AuthChallenge.h"
#include "src/Wire/HttpStatus.h"
#include "src/Wire/IppTags.h"
#include "src/Wire/IppWriter.h"
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>
#include <optional>
#include <string_view>

IPP_OPERATIONS_LOG_FILE();

namespace Kaltrix {

namespace {

namespace Http = Wire::Http;
using Wire::Ipp::Operation;

constexpr int kIppPort = 631;
constexpr int kIppsPort = 443;
constexpr const wchar_t* kIppPortText = L"631";
constexpr int kBearerScheme = 5;

constexpr int kFirstOperation = static_cast<int>(Operation::PrintJob);
constexpr int kLastOperation = 0x4000; // the end of the vendor operations (RFC 8011 section 5.4.15)
// The assembled request's length is an int, so the document leaves room for the request area.
constexpr DWORD kLargestDocument = INT_MAX - Wire::Ipp::kRequestAreaSize;

constexpr const wchar_t* kIppContentType = L"application/ipp";

constexpr std::wstring_view kBearer = L"Bearer";
constexpr const wchar_t* kInvalidToken = L"invalid_token";

// Results of HTTP statuses (FACILITY_HTTP) and of WinHTTP transport errors (FACILITY_WIN32).
constexpr DWORD HttpStatusResult(DWORD status)
{
    return 0x80190000u | status;
}

constexpr DWORD Win32Result(DWORD error)
{
    return 0x80070000u | error;
}

struct LibraryCode
{
    DWORD error;
    DWORD code;
};

// The failures that the library names by a result of its own; every other one keeps its number.
constexpr LibraryCode kHttpStatusCodes[] = {
    {Http::kUnauthorized, HttpStatusResult(Http::kUnauthorized)},
    {Http::kForbidden, HttpStatusResult(Http::kForbidden)},
    {Http::kNotFound, HttpStatusResult(Http::kNotFound)},
    {Http::kServiceUnavailable, HttpStatusResult(Http::kServiceUnavailable)},
};
constexpr LibraryCode kTransportCodes[] = {
    {12029, Win32Result(12029)}, // cannot connect
    {12057, Win32Result(12057)}, // certificate revocation check failed
};

template <std::size_t N> DWORD LibraryCodeOf(const LibraryCode (&table)[N], DWORD error)
{
    for (const LibraryCode& entry : table) {
        if (entry.error == error) {
            return entry.code;
        }
    }
    return error;
}

std::wstring_view TextOf(const wchar_t* text)
{
    return text ? std::wstring_view(text) : std::wstring_view();
}

const wchar_t* NonNull(const wchar_t* text)
{
    return text ? text : L"";
}

} // namespace

DWORD IPPOperations::HttpStatusCode(int status)
{
    return LibraryCodeOf(kHttpStatusCodes, static_cast<DWORD>(status));
}

DWORD IPPOperations::TransportErrorCode(DWORD error)
{
    return LibraryCodeOf(kTransportCodes, error);
}

// A secure exchange stays on the IPP port only when the device was reached on it.
int IPPOperations::ChoosePort(bool secure)
{
    const wchar_t* portText = address->GetPort();
    const bool onIppPort = portText && std::wcscmp(portText, kIppPortText) == 0;
    return secure && !onIppPort ? kIppsPort : kIppPort;
}

std::wstring IPPOperations::ResourcePathText() const
{
    return TarnUtils::Utf8ToWide(resourcePath ? resourcePath->c_str() : "");
}

void IPPOperations::SetIppContent(HTTPRequest* request)
{
    request->SetPath(ResourcePathText().c_str());
    request->SetContentType(kIppContentType);
}

void IPPOperations::AddBearerToken(IPPRequestBase* request, HTTPRequest* hostRequest)
{
    if (request->GetAuthScheme() == kBearerScheme) {
        hostRequest->SetAuthScheme(kBearerScheme);
        hostRequest->SetBearerToken(request->GetBearerToken());
    }
}

HRESULT IPPOperations::AssembleRequest(int operation, IPPRequestBase* request, bool withDocument,
                                       std::vector<BYTE>& header, RequestBody& body)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AssembleRequest");
    const DWORD documentBytes = withDocument ? documentLength : 0;
    if (documentBytes > kLargestDocument) {
        TARN_LOG(TarnLogging::LogType::Error, L"A document of %u bytes is too large", documentBytes);
        return E_FAIL;
    }
    if (const auto* attributes = dynamic_cast<const IPPRequestAttributes*>(request);
        attributes && attributes->LostToMemory()) {
        throw std::bad_alloc(); // a value that the caller set is missing
    }
    header.assign(RequestBufferSize(0), 0);
    int length = 0;
    const HRESULT assembled = FormIPPRequestBasedOnOperation(header.data(), operation, &length, request);
    if (FAILED(assembled)) {
        TARN_LOG(TarnLogging::LogType::Error, L"The request of operation %d cannot be assembled", operation);
        return assembled;
    }
    const std::size_t count = std::min<std::size_t>(documentBytes, StoredDocumentBytes());
    if (length == 0 || count == 0) {
        header.resize(static_cast<std::size_t>(length));
        body = {header.data(), static_cast<DWORD>(length)};
        return S_OK;
    }
    // The attribute part goes in front of the stored bytes, which then need not be copied again.
    BYTE* start = documentData.data() + DocumentHeadroom() - length;
    std::memcpy(start, header.data(), static_cast<std::size_t>(length));
    body = {start, static_cast<DWORD>(static_cast<std::size_t>(length) + count)};
    return S_OK;
}

void IPPOperations::AddHttpHeaders(const std::map<std::wstring, std::wstring>* headers, HTTPRequest* request)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddHttpHeaders");
    if (!request) {
        return;
    }
    struct DefaultHeader
    {
        const wchar_t* name;
        const wchar_t* value;
        bool given;
    };
    DefaultHeader defaults[] = {
        {L"Cache-Control", L"no-cache", false},
        {L"Connection", L"Keep-Alive", false},
        {L"Pragma", L"no-cache", false},
    };
    for (const auto& [name, value] : headers ? *headers : std::map<std::wstring, std::wstring>()) {
        request->AddHeader(name.c_str(), value.c_str());
        for (DefaultHeader& header : defaults) {
            header.given = header.given || name.find(header.name) != std::wstring::npos;
        }
    }
    for (const DefaultHeader& header : defaults) {
        if (!header.given) {
            request->AddHeader(header.name, header.value);
        }
    }
}

// Only a challenge whose auth-scheme is Bearer counts, in any letter case (RFC 6750 section 3), and
// the host parses that challenge's parameters alone, also when the value holds several challenges.
void IPPOperations::ReadBearerChallenge(HTTPResponse* response, bool parseParameters)
{
    const std::optional<std::wstring_view> bearer =
        Wire::Http::FindChallengeParameters(TextOf(response->GetHeader(L"WWW-Authenticate")), kBearer);
    if (!bearer) {
        return;
    }
    SetExpectedAuthScheme();
    if (parseParameters) {
        const std::wstring parameters(*bearer);
        if (response->ParseAuthChallenge(parameters.c_str(), static_cast<DWORD>(parameters.size())) != S_OK) {
            return;
        }
    }
    if (TextOf(response->GetAuthParameter(L"error")) != kInvalidToken) {
        return;
    }
    const wchar_t* description = response->GetAuthParameter(L"error_description");
    if (description && *description) {
        SetExpectedAuthSchemeError(description);
    }
}

HRESULT IPPOperations::FailExchange(HTTPResponse** response, DWORD threadError, DWORD libraryError)
{
    exchangeRequest.Reset();
    if (response) {
        *response = nullptr;
    }
    lastSendError = libraryError;
    SetLastError(threadError);
    return E_FAIL;
}

HRESULT IPPOperations::SendIPPRequest(int operation, HTTPResponse** response, IPPRequestBase* request,
                                      bool secure)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SendIPPRequest");
    if (!address || operation < kFirstOperation || operation > kLastOperation) {
        return E_FAIL;
    }
    if (response) {
        *response = nullptr;
    }
    exchangeRequest.Reset();
    const int port = ChoosePort(secure);
    address->SetSecure(secure);
    if (FAILED(address->CreateHTTPRequestEx(exchangeRequest.Put(), port)) || !exchangeRequest) {
        TARN_LOG(TarnLogging::LogType::Error, L"No host request for port %d", port);
        exchangeRequest.Reset();
        return E_FAIL;
    }
    if (FAILED(exchangeRequest->SetVerb(L"POST"))) {
        return E_FAIL;
    }
    SetIppContent(exchangeRequest.Get());
    exchangeRequest->SetCertSecIgnoreFlags(certFlags);
    if (request) {
        AddBearerToken(request, exchangeRequest.Get());
    }
    const bool printJob = operation == static_cast<int>(Operation::PrintJob);
    if (!printJob) {
        documentLength = 0;
    }
    // The host reads the body while it performs the exchange, so it lives until the answer is in.
    std::vector<BYTE> header;
    RequestBody body;
    const HRESULT assembled = AssembleRequest(operation, request, printJob, header, body);
    if (FAILED(assembled)) {
        return assembled;
    }
    if (request) {
        AddHttpHeaders(request->GetExtraHTTPHeader(), exchangeRequest.Get());
    }
    exchangeRequest->SetBody(body.data, body.size);
    return ReadExchangeResponse(response);
}

HRESULT IPPOperations::ReadExchangeResponse(HTTPResponse** response)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::ReadExchangeResponse");
    HTTPResponse* answer = nullptr;
    const HRESULT got = exchangeRequest->GetResponse(&answer);
    if (FAILED(got) || !answer) {
        const DWORD error = exchangeRequest->GetTransportError();
        TARN_LOG(TarnLogging::LogType::Error, L"The exchange failed, transport error %u", error);
        return FailExchange(response, error, TransportErrorCode(error));
    }
    const int status = answer->GetStatusCode();
    if (status == Http::kOk && answer->GetBody()) {
        if (response) {
            *response = answer;
        }
        return S_OK;
    }
    TARN_LOG(TarnLogging::LogType::Error, L"The device answered HTTP %d", status);
    if (status == Http::kUnauthorized) {
        ReadBearerChallenge(answer, true);
    }
    return FailExchange(response, static_cast<DWORD>(status), HttpStatusCode(status));
}

HRESULT IPPOperations::SendIPPRequest(IPPDirectRequest* transport, IPPRequestBase* request, bool withOption,
                                      DWORD option)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SendIPPRequest");
    if (!transport || !request) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_FAIL;
    }
    if (!address) {
        return E_FAIL;
    }
    transport->SetVerb(L"POST");
    transport->SetPath(ResourcePathText().c_str());
    transport->SetContentType(kIppContentType);
    transport->SetHostAddress(address->GetAddress());
    transport->SetUserName(NonNull(request->GetUsername()));
    transport->SetPassword(NonNull(request->GetPassword()));
    std::vector<BYTE> header;
    RequestBody body;
    const HRESULT assembled =
        AssembleRequest(static_cast<int>(Operation::PrintJob), request, true, header, body);
    if (FAILED(assembled)) {
        return assembled;
    }
    transport->SetBody(body.data, body.size);
    if (withOption) {
        transport->SetOption(option);
    }
    return transport->Send();
}

} // namespace Kaltrix
