// Creation of a print provider: the reachability probe, the printer URI built from the address, the
// one Get-Printer-Attributes exchange and the choice of the printer's own URI. The URI grammar
// itself is in src/Wire.
#include "src/DataModel/IPPProviderImpl.h"

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"
#include "src/Wire/IppTags.h"
#include "src/Wire/PrinterUri.h"
#include "src/Wire/PrinterUriRules.h"
#include <new>

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

constexpr DWORD kHttpBadRequest = 400, kHttpNotFound = 404, kHttpBadMethod = 405;

std::wstring_view TextOf(const wchar_t* text)
{
    return text ? std::wstring_view(text) : std::wstring_view();
}

// A copy that the caller frees with delete[]; memory running out is reported by the entry point, not
// taken for a missing text.
wchar_t* CopyOf(const std::wstring& text)
{
    wchar_t* copy = TarnUtils::DuplicateString(text);
    if (!copy) {
        throw std::bad_alloc();
    }
    return copy;
}

// Each byte widened to one character, as the built URI is kept when the printer lists none.
std::wstring Widened(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Gives back what a failed creation made and leaves error as the last error.
IPPProviderImpl* Fail(std::unique_ptr<IPPOperations>& operations, DWORD error)
{
    operations.reset();
    SetLastError(error);
    return nullptr;
}

IPPProviderImpl* Refuse(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

// What the port split logs as the URI's host: the text after the scheme's "://" up to the next "/",
// a port included.
std::wstring HostPart(std::wstring_view uri)
{
    const std::size_t colon = uri.find(L':');
    if (colon == std::wstring_view::npos || uri.size() - colon - 1 < 3) {
        return {};
    }
    const std::wstring_view rest = uri.substr(colon + 3);
    return std::wstring(rest.substr(0, rest.find(L'/')));
}

// Writes its lines through the creation's scope.
bool Reachable(TarnLogging::CLogFunction& tarnScope_, const wchar_t* host)
{
    const DWORD before = GetLastError();
    if (IPPProviderImpl::DeviceExists(host, L"631")) {
        SetLastError(before); // a device that answers leaves no error of the probe behind
        return true;
    }
    const DWORD socketError = GetLastError();
    TARN_LOG(TarnLogging::LogType::Info, L"IPP support is not present in the device");
    TARN_LOG(TarnLogging::LogType::Info, L"Failed with error %d", static_cast<int>(socketError));
    const bool web = IPPProviderImpl::DeviceExists(host, L"80");
    SetLastError(web ? IPPProviderImpl::kDeviceNoIpp : IPPProviderImpl::kDeviceUnreachable);
    return false;
}

// The printer's own URI when it lists one that fits, else the URI the exchange was sent to.
std::wstring ChoosePrinterUri(IPPOperations& operations, Address* address, bool secure,
                              const std::string& built)
{
    Win32::Bstr name(L"printer-uri-supported");
    Win32::Variant supported;
    std::wstring chosen;
    if (operations.GetValueFromIPPMap(name.Get(), supported.Get()) && supported->vt == VT_BSTR &&
        supported->bstrVal) {
        const std::wstring list(supported->bstrVal, SysStringLen(supported->bstrVal));
        if (IPPProviderImpl::GetSupportedPrinterUri(address, secure, &chosen, list) == S_OK) {
            return chosen;
        }
    }
    return Widened(built);
}

} // namespace

bool IPPProviderImpl::PrepareAttributesQuery(IPPOperations& operations, const std::string& printerUri,
                                             const char* resource, bool secure, DWORD certFlags,
                                             const char* language, const char* requestedAttributes)
{
    if (secure) {
        operations.SetCertificateFlags(certFlags);
    }
    return SUCCEEDED(operations.SetAttributeName(requestedAttributes)) &&
           SUCCEEDED(operations.SetResourceURI(resource)) &&
           SUCCEEDED(operations.SetScheme(TarnUtils::Utf8ToWide(printerUri.c_str()).c_str())) &&
           SUCCEEDED(operations.SetAttributeLanguage(language));
}

IPPProviderImpl* IPPProviderImpl::Create(Address* address, const char* resource, bool forceSecure,
                                         DWORD certFlags, const char* language,
                                         const char* requestedAttributes)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::Create");
    if (!address) {
        return Refuse(ERROR_INVALID_PARAMETER);
    }
    const bool secure = address->IsSecure() || forceSecure;
    if (!resource) {
        return Refuse(ERROR_INVALID_PARAMETER);
    }
    const wchar_t* host = address->GetAddress();
    if (!IsUSBPortName(host) && !Reachable(tarnScope_, host)) {
        return nullptr;
    }
    auto operations = std::make_unique<IPPOperations>(address);
    const int resourceScheme = GetSchemeType(TarnUtils::Utf8ToWide(resource).c_str());
    const std::string printerUriText = resourceScheme == kSchemeIpp || resourceScheme == kSchemeIpps
                                           ? std::string(resource)
                                           : CreatePrinterURIAttribute(address, resource, secure);
    TARN_LOG(TarnLogging::LogType::Info, L"IPP Resource URI = %s",
             TarnUtils::Utf8ToWide(printerUriText.c_str()).c_str());
    if (!PrepareAttributesQuery(*operations, printerUriText, resource, secure, certFlags, language,
                                requestedAttributes)) {
        return Fail(operations, ERROR_INVALID_PARAMETER);
    }
    HTTPResponse* response = nullptr;
    const auto operation = static_cast<int>(Wire::Ipp::Operation::GetPrinterAttributes);
    SetLastError(ERROR_SUCCESS);
    if (FAILED(operations->SendIPPRequest(operation, &response, nullptr, secure))) {
        // The HTTP status or the host's transport error; a failure that named none still has a reason.
        const DWORD error = GetLastError();
        return Fail(operations, error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
    }
    if (FAILED(operations->ParseIPPResponse(response, nullptr))) {
        TARN_LOG(TarnLogging::LogType::Info,
                 L"ptrIPPOperations->ParseIPPResponse(httpResponse,&value) cretae failed");
        return Fail(operations, kUnreadableReply);
    }
    TARN_LOG(TarnLogging::LogType::Info, L"ptrIPPOperations->ParseIPPResponse(httpResponse,&value) create");
    std::wstring chosen = ChoosePrinterUri(*operations, address, secure, printerUriText);
    if (chosen.empty()) {
        return Fail(operations, kInvalidPrinterUri);
    }
    // Everything that can throw comes first, so that a provider once made is never left unowned.
    std::wstring resourceText = TarnUtils::Utf8ToWide(resource);
    const bool secureUri = GetSchemeType(chosen.c_str()) == kSchemeIpps;
    // The operations are handed over only once the provider exists: its registration among the live
    // objects can run out of memory, and they are then given back here.
    auto* provider = new IPPProviderImpl(address, operations.get());
    operations.release();
    provider->AddRef();
    provider->resourceUri = std::move(resourceText);
    provider->printerUri = std::move(chosen);
    provider->isSecure = secureUri;
    return provider;
}

IPPProviderImpl* IPPProviderImpl::Create2(Address* address, const wchar_t* uri, DWORD certFlags)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::Create2");
    if (!address || !uri) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    wchar_t* port = nullptr;
    wchar_t* uriWithoutPort = nullptr;
    ExtractPortFromURI(uri, &port, &uriWithoutPort);
    std::unique_ptr<wchar_t[]> ownedPort(port), ownedUri(uriWithoutPort);
    (address->SetPort)(port ? port : L"");
    wchar_t* path = nullptr;
    wchar_t* whole = nullptr;
    if (!ValidateURI(uriWithoutPort, &path, &whole)) {
        return nullptr;
    }
    std::unique_ptr<wchar_t[]> ownedPath(path), ownedWhole(whole);
    IPPProviderImpl* provider = Create(address, TarnUtils::WideToUtf8(path).c_str(),
                                       GetSchemeType(whole) == kSchemeIpps, certFlags, "en", "printer-info");
    const DWORD error = GetLastError();
    const bool notFound = error == kHttpBadRequest || error == kHttpNotFound || error == kHttpBadMethod;
    TARN_LOG(TarnLogging::LogType::Info, L"Resource URI is %s \r\n", path);
    TARN_LOG(TarnLogging::LogType::Info, L"Resource URI is %s \r\n", whole);
    SetLastError(!provider && notFound ? kPrinterUriNotFound : error);
    return provider;
}

bool IPPProviderImpl::IsUSBPortName(const wchar_t* host)
{
    return host && Wire::IsUsbPortName(host);
}

int IPPProviderImpl::GetSchemeType(const wchar_t* uri)
{
    return uri ? static_cast<int>(Wire::SchemeTypeOf(uri)) : kSchemeOther;
}

bool IPPProviderImpl::ValidateURI(const wchar_t* uri, wchar_t** path, wchar_t** uriCopy)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::ValidateURI");
    if (!uri || !path || !uriCopy) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!*uri) {
        SetLastError(kInvalidPrinterUri);
        return false;
    }
    const std::optional<Wire::UriParts> parts = Wire::SplitUri(uri);
    if (!parts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    switch (Wire::CheckPrinterUri(*parts)) {
    case Wire::PrinterUriCheck::UnknownPort:
        SetLastError(ERROR_UNKNOWN_PORT);
        return false;
    case Wire::PrinterUriCheck::NoPath:
        SetLastError(kPrinterUriNoPath);
        return false;
    case Wire::PrinterUriCheck::ShortPath:
        SetLastError(kInvalidPrinterUri);
        return false;
    case Wire::PrinterUriCheck::Ok:
        break;
    }
    std::unique_ptr<wchar_t[]> pathCopy(CopyOf(std::wstring(parts->path)));
    *uriCopy = CopyOf(uri);
    *path = pathCopy.release();
    return true;
}

void IPPProviderImpl::ExtractPortFromURI(const wchar_t* uri, wchar_t** port, wchar_t** uriWithoutPort)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::ExtractPortFromURI");
    if (!uri || !port || !uriWithoutPort) {
        return;
    }
    TARN_LOG(TarnLogging::LogType::Info, L"extracted ipAddr = %s", HostPart(uri).c_str());
    Wire::PortSplit split = Wire::ExtractPort(uri);
    std::unique_ptr<wchar_t[]> portCopy(split.portText ? CopyOf(*split.portText) : nullptr);
    *uriWithoutPort = CopyOf(split.withoutPort);
    if (portCopy) {
        *port = portCopy.release();
    }
}

std::string IPPProviderImpl::CreatePrinterURIAttribute(Address* address, const char* resource, bool secure)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::CreatePrinterURIAttribute");
    const std::wstring_view portText = TextOf(address->GetPort());
    const std::string authority = Wire::PrinterUriAuthority(TextOf(address->GetAddress()), portText);
    const std::wstring wideAuthority = Widened(authority);
    TARN_LOG(TarnLogging::LogType::Info, L"IPPProviderImpl::CreatePrinterURIAttribute URI is %ls",
             wideAuthority.c_str());
    TARN_LOG(TarnLogging::LogType::Info, L"IPPProviderImpl::CreatePrinterURIAttribute IPP URI address %ls",
             wideAuthority.c_str());
    const std::string uri = Wire::BuildPrinterUri(authority, resource ? resource : "", secure);
    TARN_LOG(TarnLogging::LogType::Info, L"IPPProviderImpl::CreatePrinterURIAttribute IPP Resource URI %ls",
             Widened(uri).c_str());
    return uri;
}

HRESULT IPPProviderImpl::GetSupportedPrinterUri(Address* address, bool secure, std::wstring* chosen,
                                                const std::wstring& list)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetSupportedPrinterUri");
    using Reason = Wire::SupportedUriChoice::Reason;
    const std::optional<Wire::SupportedUriChoice> choice =
        Wire::ChooseSupportedUri(list, secure, TextOf(address->GetPort()));
    if (!choice) {
        return E_FAIL;
    }
    if (choice->reason == Reason::PortMatched || choice->reason == Reason::FirstIpps) {
        TARN_LOG(TarnLogging::LogType::Info, L"IPPProviderImpl::GetSupportedPrinterUri IPPS URI required");
    }
    if (choice->reason == Reason::PortMatched) {
        TARN_LOG(TarnLogging::LogType::Info,
                 L"IPPProviderImpl::GetSupportedPrinterUri IPPS URI required, Port supported matched %ls",
                 choice->portText.c_str());
    }
    if (choice->portToSet) {
        (address->SetPort)(choice->portToSet->c_str());
        TARN_LOG(TarnLogging::LogType::Info,
                 L"IPPProviderImpl::GetSupportedPrinterUri IPPS URI required, Port matched %ls",
                 choice->portText.c_str());
    }
    *chosen = choice->uri;
    TARN_LOG(TarnLogging::LogType::Info,
             L"IPPProviderImpl::GetSupportedPrinterUri IPP Resource URI from IPP Response: %ls",
             chosen->c_str());
    return S_OK;
}

} // namespace Kaltrix
