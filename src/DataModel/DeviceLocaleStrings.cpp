// The printer's strings file for a locale: where the printer says it is, fetched by an HTTP GET
// through the host, as one text or as its entries.
#include "Kaltrix/DeviceInformation.h"

#include "Kaltrix/HTTPRequest.h"
#include "Kaltrix/HTTPResponse.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/ClientAPIProviderLog.h"
#include "src/DataModel/DeviceInformation.h"
#include "src/DataModel/IPPProviderImpl.h"
#include "src/Win32/Utf8Text.h"
#include "src/Wire/StringsFile.h"
#include "src/Wire/StringsFileLocation.h"
#include <memory>
#include <optional>

CLIENTAPIPROVIDER_LOG_FILE();

#pragma push_macro("SetPort")
#undef SetPort

using namespace Kaltrix::DeviceInformation;
using TarnLogging::LogType::Error;
using TarnLogging::LogType::Info;

namespace {

constexpr HRESULT kStringsExchangeFailed = static_cast<HRESULT>(0x80190001);
constexpr int kIppPort = 631, kWebPort = 80;

// An attribute of the strings file's, logged with its info line or its error line.
AttributeValue ReadLogged(TarnLogging::CLogFunction& tarnScope_, Kaltrix::IPPProvider& provider,
                          const char* name, const wchar_t* found, const wchar_t* failed)
{
    AttributeValue value = ReadAttribute(provider, name);
    if (value.answer == Answer::Text) {
        TARN_LOG(Info, found, value.text.c_str());
    } else if (value.answer != Answer::Absent) {
        TARN_LOG(Error, failed);
    }
    return value;
}

// The file's text from a GET of its path, or none when the exchange failed.
std::optional<std::wstring> Fetch(TarnLogging::CLogFunction& tarnScope_, Kaltrix::Address& address,
                                  const Wire::StringsFileLocation& location)
{
    TarnUtils::CDisposableRef<Kaltrix::HTTPRequest> request;
    const HRESULT created = location.onIppPort ? address.CreateHTTPRequestEx(request.Put(), kIppPort)
                                               : address.CreateHTTPRequest(request.Put(), kWebPort);
    Kaltrix::HTTPResponse* response = nullptr;
    if (created != S_OK || !request) {
        TARN_LOG(Error, L"HTTP Response failed");
        return std::nullopt;
    }
    const std::wstring path(location.path);
    request->SetVerb(L"GET");
    request->SetPath(path.c_str());
    // An https strings file is the printer's own, behind the certificate that it signed itself: the
    // GET accepts it as the function's print provider does.
    if (location.secure) {
        request->SetCertSecIgnoreFlags(Kaltrix::IPPProviderImpl::kDefaultCertFlags);
    }
    if (request->GetResponse(&response) != S_OK || !response) {
        TARN_LOG(Error, L"HTTP Response failed");
        return std::nullopt;
    }
    const int status = response->GetStatusCode();
    const BYTE* body = response->GetBody();
    if (status != 200 || !body) {
        TARN_LOG(Error, L"HTTP Response code: %d", status);
        return std::nullopt;
    }
    std::wstring text;
    Win32::AppendUtf16(text,
                       std::string_view(reinterpret_cast<const char*>(body), response->GetBodyLength()));
    TARN_LOG(Error, L"Received Content: %s", text.c_str());
    return text;
}

// The body of GetDeviceLocaleStrings; lastError is what the thread's last error becomes once
// everything the call made is given back.
HRESULT LocaleStrings(TarnLogging::CLogFunction& tarnScope_, Kaltrix::Address& address, const wchar_t* locale,
                      wchar_t** strings, wchar_t** language, std::optional<DWORD>& lastError)
{
    Provider provider = MakeProvider(&address, TarnUtils::WideToUtf8(locale));
    if (!provider) {
        TARN_LOG(Error, L"IPPProvider failed!!");
        return E_FAIL;
    }
    ReadLogged(tarnScope_, *provider.Get(), "generated-natural-language-supported",
               L"IPP generated-natural-language-supported : %s",
               L"Unable to fetch IPP generated-natural-language-supported attribute\n");
    const AttributeValue uri =
        ReadLogged(tarnScope_, *provider.Get(), "printer-strings-uri", L"IPP printer-strings-uri : %s",
                   L"Unable to fetch IPP printer-strings-uri attribute\n");
    const AttributeValue configured = ReadLogged(
        tarnScope_, *provider.Get(), "natural-language-configured", L"IPP natural-language-configured : %s",
        L"Unable to fetch IPP natural-language-configured attribute\n");
    if (configured.text.empty()) {
        TARN_LOG(Error, L"IPP attribute fetch failed");
        return E_FAIL;
    }
    TARN_LOG(Info, L"Requested locale code : %s", locale ? locale : L"");
    TARN_LOG(Info, L"Set locale code : %s", locale ? locale : L"");
    if (!locale || !*locale || uri.text.empty()) {
        return E_FAIL;
    }
    const Wire::StringsFileLocation location = Wire::LocateStringsFile(uri.text);
    if (location.secure) {
        address.SetSecure(true);
    }
    if (location.portText) {
        address.SetPort(std::wstring(*location.portText).c_str());
    }
    if (location.path.empty()) {
        return E_FAIL;
    }
    TARN_LOG(Info, L"Locale Resource URI  : %s", std::wstring(location.path).c_str());
    const std::optional<std::wstring> text = Fetch(tarnScope_, address, location);
    if (!text) {
        lastError = ERROR_READ_FAULT;
        return kStringsExchangeFailed;
    }
    if (text->empty()) {
        return E_FAIL;
    }
    std::unique_ptr<wchar_t[]> file(NewBuffer(*text));
    *language = NewBuffer(configured.text);
    *strings = file.release();
    TARN_LOG(Error, L"Received Content for return: %ls", *strings);
    return S_OK;
}

} // namespace

HRESULT GetDeviceLocaleStrings(Kaltrix::Address* address, const wchar_t* locale, wchar_t** strings,
                               wchar_t** language)
{
    TARN_SCOPE(L"Kaltrix::GetDeviceLocaleStrings");
    if (!address) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_FAIL;
    }
    if (!strings || !language) {
        return E_FAIL;
    }
    std::optional<DWORD> lastError;
    const HRESULT result = Kaltrix::Boundary::Result(
        [&] { return LocaleStrings(tarnScope_, *address, locale, strings, language, lastError); });
    if (lastError) {
        SetLastError(*lastError);
    }
    return result;
}

void DisposeStringBuffer(wchar_t* strings, wchar_t* language)
{
    TARN_SCOPE(L"Kaltrix::DisposeStringBuffer");
    delete[] strings;
    delete[] language;
}

HRESULT GetDeviceLocaleStringsCollection(Kaltrix::Address* address, const wchar_t* locale,
                                         std::map<std::wstring, std::wstring>* entries, wchar_t** language)
{
    TARN_SCOPE(L"Kaltrix::GetDeviceLocaleStringsCollection");
    if (!address || !entries || !language) {
        return E_FAIL;
    }
    wchar_t* strings = nullptr;
    wchar_t* configured = nullptr;
    const HRESULT fetched = GetDeviceLocaleStrings(address, locale, &strings, &configured);
    if (fetched != S_OK) {
        return fetched;
    }
    std::unique_ptr<wchar_t[]> ownedStrings(strings), ownedLanguage(configured);
    return Kaltrix::Boundary::Result([&] {
        if (!*strings) {
            TARN_LOG(Info, L"wDeviceStrings is empty");
            *language = ownedLanguage.release();
            return S_OK;
        }
        std::map<std::wstring, std::wstring> parsed;
        const HRESULT result = Kaltrix::ParseStringsToMap2(&parsed, strings);
        ownedStrings.reset();
        if (FAILED(result)) {
            return result;
        }
        if (!parsed.empty()) {
            TARN_LOG(Info, L"wsParsedMap not empty");
        }
        // Moves the entries whose keys the caller's map lacks; nothing is allocated, so nothing fails.
        entries->merge(parsed);
        *language = ownedLanguage.release();
        return S_OK;
    });
}

void DisposeStringCollection(std::map<std::wstring, std::wstring>* entries, wchar_t* language)
{
    TARN_SCOPE(L"Kaltrix::DisposeStringCollection");
    if (entries) {
        entries->clear();
    }
    delete[] language;
}

namespace Kaltrix {

HRESULT ParseStringsToMap2(std::map<std::wstring, std::wstring>* map, const std::wstring& text)
{
    TARN_SCOPE(L"Kaltrix::ParseStringsToMap2");
    TARN_LOG(Info, L"elementSeperator: %ls, lineSeperator: %ls ", L" = ", L"\n");
    if (text.empty()) {
        TARN_LOG(Error, L"ParseStringsToMap: wDeviceStrings is empty");
        return E_FAIL;
    }
    if (!map) {
        TARN_LOG(Error, L"sDeviceStringsMap is null");
        return E_FAIL;
    }
    // The file came as UTF-8 and goes back to it for the grammar; its texts come back as they were.
    const std::string bytes = TarnUtils::WideToUtf8(text.c_str(), static_cast<int>(text.size()));
    if (bytes.empty()) {
        return E_OUTOFMEMORY; // a text that is not empty has a UTF-8 form
    }
    for (const Wire::StringsEntry& entry : Wire::ReadStringsFile(bytes)) {
        std::wstring key, value;
        Win32::AppendUtf16(key, entry.key);
        Win32::AppendUtf16(value, entry.value);
        map->emplace(std::move(key), std::move(value));
    }
    return S_OK;
}

} // namespace Kaltrix

#pragma pop_macro("SetPort")
