// The printer attributes dump: every decoded value of one Get-Printer-Attributes exchange with any
// printer, a line each, in a text file of the current directory. It touches no state of the provider.
#include "src/DataModel/IPPProviderImpl.h"

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Wire/IppTags.h"
#include <cstdio>
#include <fstream>
#include <optional>

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

constexpr HRESULT kExchangeFailed = 1;
constexpr char kFileName[] = "GetPrinterAttributes-Response.txt";
constexpr char kFirstLine[] =
    "-------------------------------------------Start of Get-Printer-Attribute-Response"
    "--------------------------------------";
constexpr char kLastLine[] =
    "-------------------------------------------End of Get-Printer-Attribute-Response"
    "-------------------------------------------";

// The file's path in the current directory, or none when the directory does not fit MAX_PATH.
std::optional<std::string> DumpPath()
{
    char directory[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, directory);
    if (length == 0 || length >= MAX_PATH) {
        return std::nullopt;
    }
    return std::string(directory, length) + "\\" + kFileName;
}

std::string AnsiText(BSTR text)
{
    const int length = text ? static_cast<int>(SysStringLen(text)) : 0;
    if (length == 0) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_ACP, 0, text, length, ansi.data(), size, nullptr, nullptr);
    }
    return ansi;
}

// Any array whose element type shares a bit with VT_UI1 counts as bytes: ranges and resolutions
// arrive as VT_UI1 arrays.
std::string ValueText(const VARIANT& value)
{
    if (value.vt == VT_BSTR) {
        return AnsiText(value.bstrVal);
    }
    if ((value.vt & VT_ARRAY) && (value.vt & VT_UI1)) {
        return "[Byte Array]";
    }
    return "[Unsupported Type]";
}

// The dump, as a text stream (CR LF line ends); false when no file was written.
bool WriteDump(const IPPAttributeMap& attributes, const std::string& path)
{
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file) {
        std::fprintf(stderr, "Failed to open file at: %s\n", path.c_str());
        return false;
    }
    file << kFirstLine << '\n';
    for (const auto& [name, value] : attributes) {
        file << name << " = " << ValueText(*value.Get()) << '\n';
    }
    file << kLastLine << '\n';
    file.close();
    if (!file) {
        return false;
    }
    std::fprintf(stdout, "File written to: %s\n", path.c_str());
    return true;
}

} // namespace

// 0 once the file is written and *filePath holds its path; 1 when the exchange did not take place or
// failed; E_FAIL when no file was written (no current directory, an attribute copy that failed, a
// file that could not be written), and *filePath is then left as it was.
HRESULT IPPProviderImpl::GetPrinterAttributes(Address* address, const char* resource, bool secure,
                                              const char* language, const char* requestedAttributes,
                                              DWORD certFlags, std::string* filePath)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetPrinterAttributes");
    return Boundary::Result([&]() -> HRESULT {
        if (!address || !resource) {
            return kExchangeFailed;
        }
        if (!filePath) {
            return E_FAIL;
        }
        const bool secureExchange = secure || address->IsSecure();
        const wchar_t* host = address->GetAddress();
        if (!IsUSBPortName(host) && !DeviceExists(host ? host : L"", L"631")) {
            return kExchangeFailed;
        }
        IPPOperations operations(address);
        const int scheme = GetSchemeType(TarnUtils::Utf8ToWide(resource).c_str());
        const std::string printerUri = scheme == kSchemeIpp || scheme == kSchemeIpps
                                           ? std::string(resource)
                                           : CreatePrinterURIAttribute(address, resource, secureExchange);
        TARN_LOG(TarnLogging::LogType::Info, L"IPP Resource URI = %s",
                 TarnUtils::Utf8ToWide(printerUri.c_str()).c_str());
        if (!PrepareAttributesQuery(operations, printerUri, resource, secureExchange, certFlags, language,
                                    requestedAttributes)) {
            return kExchangeFailed;
        }
        HTTPResponse* response = nullptr;
        const auto operation = static_cast<int>(Wire::Ipp::Operation::GetPrinterAttributes);
        if (FAILED(operations.SendIPPRequest(operation, &response, nullptr, secureExchange)) ||
            FAILED(operations.ParseIPPResponse(response, nullptr))) {
            return kExchangeFailed;
        }
        const std::optional<std::string> path = DumpPath();
        if (!path) {
            std::fprintf(stderr, "Failed to get current directory.\n");
            return E_FAIL;
        }
        IPPAttributeMap attributes;
        if (FAILED(operations.GetAllAttributes(&attributes)) || !WriteDump(attributes, *path)) {
            return E_FAIL;
        }
        *filePath = *path;
        return S_OK;
    });
}

// Its void signature is part of the interface, so it tells nobody whether the file was written;
// GetPrinterAttributes writes through the same routine and learns it. When memory runs out the
// writing stops there, with a line in the log.
void IPPProviderImpl::WritePrinterAttributesResponse(IPPAttributeMap* attributes, std::string* path)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::WritePrinterAttributesResponse");
    const HRESULT written = Boundary::Result([&] {
        if (attributes && path) {
            WriteDump(*attributes, *path);
        }
        return S_OK;
    });
    if (FAILED(written)) {
        TARN_LOG(TarnLogging::LogType::Error, L"the printer attributes dump stopped: 0x%08x",
                 static_cast<unsigned>(written));
    }
}

} // namespace Kaltrix
