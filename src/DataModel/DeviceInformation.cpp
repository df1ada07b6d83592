// Single device questions over IPP: media types, an item of the device ID, the strings URI and any
// printer attribute, each through a print provider made for the one call.
#include "Kaltrix/DeviceInformation.h"

#include "src/DataModel/Boundary.h"
#include "src/DataModel/ClientAPIProviderLog.h"
#include "src/DataModel/DeviceInformation.h"
#include "src/DataModel/IPPProviderImpl.h"
#include "src/DataModel/ItemText.h"
#include "src/Win32/Variant.h"
#include "src/Wire/DeviceId.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"

CLIENTAPIPROVIDER_LOG_FILE();

using namespace Kaltrix::DeviceInformation;
using TarnLogging::LogType::Error;
using TarnLogging::LogType::Info;

namespace Kaltrix::DeviceInformation {

Provider MakeProvider(Address* address, const std::string& language)
{
    return Provider::Adopt(IPPProviderImpl::Create(
        address, "/ipp/print", false, IPPProviderImpl::kDefaultCertFlags, language.c_str(), "all"));
}

AttributeValue ReadAttribute(IPPProvider& provider, const char* name)
{
    Win32::Variant value;
    if (Kaltrix::Boundary::Raised(provider.GetValue(name, value.Get(), 0)) != S_OK) {
        return {Answer::Failed, {}};
    }
    if (value->vt == VT_EMPTY) {
        return {Answer::Absent, {}};
    }
    if (value->vt != VT_BSTR) {
        return {Answer::NotText, {}};
    }
    return {Answer::Text, value->bstrVal ? std::wstring(value->bstrVal, SysStringLen(value->bstrVal)) : L""};
}

wchar_t* NewBuffer(const std::wstring& text)
{
    return ItemText::Duplicate(text.c_str());
}

} // namespace Kaltrix::DeviceInformation

namespace {

constexpr const char* kMediaTypes = "media-type-supported";
constexpr const char* kStringsUri = "printer-strings-uri";
constexpr const char* kDeviceId = "printer-device-id";

// A value that is no text is not shown as one; it counts as a fetch that gave no text.
bool FetchFailed(const AttributeValue& value)
{
    return value.answer == Answer::Failed || value.answer == Answer::NotText;
}

} // namespace

HRESULT GetMediaTypesList(Kaltrix::Address* address, std::list<std::wstring>* types)
{
    TARN_SCOPE(L"Kaltrix::GetMediaTypesList");
    return Kaltrix::Boundary::Result([&] {
        Provider provider = address ? MakeProvider(address, "en") : Provider();
        if (!provider) {
            return E_FAIL;
        }
        const AttributeValue media = ReadAttribute(*provider.Get(), kMediaTypes);
        if (FetchFailed(media)) {
            TARN_LOG(Error, L"Unable to fetch IPP media-type-supported attribute\n");
        }
        if (media.answer != Answer::Text) {
            return E_FAIL;
        }
        TARN_LOG(Info, L"IPP media-type-supported : %s", media.text.c_str());
        if (!types) {
            return S_OK;
        }
        std::list<std::wstring> pieces;
        const HRESULT split = TarnUtils::SplitString(media.text, L",", pieces);
        if (FAILED(split)) {
            return split;
        }
        types->swap(pieces);
        if (types->empty()) {
            TARN_LOG(Info, L"Media Type List is empty");
        }
        return split;
    });
}

void DisposeMediaTypesList(std::list<std::wstring>* types)
{
    if (types) {
        types->clear();
    }
}

HRESULT GetMediaTypesString(Kaltrix::Address* address, wchar_t** types)
{
    TARN_SCOPE(L"Kaltrix::GetMediaTypesString");
    return Kaltrix::Boundary::Result([&] {
        Provider provider = address && types ? MakeProvider(address, "en") : Provider();
        if (!provider) {
            return E_FAIL;
        }
        const AttributeValue media = ReadAttribute(*provider.Get(), kMediaTypes);
        if (FetchFailed(media)) {
            TARN_LOG(Error, L"Unable to fetch IPP media-type-supported attribute\n");
        }
        if (media.answer != Answer::Text) {
            return E_FAIL;
        }
        TARN_LOG(Info, L"IPP media-type-supported : %s", media.text.c_str());
        if (media.text.empty()) {
            return E_FAIL;
        }
        *types = NewBuffer(media.text);
        return S_OK;
    });
}

void DisposeMediaTypesString(wchar_t* types)
{
    TARN_SCOPE(L"Kaltrix::DisposeMediaTypesString");
    delete[] types;
}

HRESULT GetPrinterStringsUri(Kaltrix::Address* address, const wchar_t* language, wchar_t** uri)
{
    TARN_SCOPE(L"Kaltrix::GetPrinterStringsUri");
    return Kaltrix::Boundary::Result([&] {
        Provider provider =
            address && uri ? MakeProvider(address, TarnUtils::WideToUtf8(language)) : Provider();
        if (!provider) {
            return E_FAIL;
        }
        const AttributeValue strings = ReadAttribute(*provider.Get(), kStringsUri);
        if (FetchFailed(strings)) {
            TARN_LOG(Error, L"Unable to fetch IPP printer-strings-uri attribute\n");
        }
        if (strings.answer != Answer::Text) {
            return E_FAIL;
        }
        TARN_LOG(Info, L"IPP printer-strings-uri : %s", strings.text.c_str());
        *uri = strings.text.empty() ? nullptr : NewBuffer(strings.text);
        return S_OK;
    });
}

void DisposePrinterStringsUri(wchar_t* uri)
{
    TARN_SCOPE(L"Kaltrix::DisposePrinterStringsUri");
    delete[] uri;
}

HRESULT GetDeviceIDStringItem(Kaltrix::Address* address, const wchar_t* key, wchar_t** value)
{
    TARN_SCOPE(L"Kaltrix::GetDeviceIDStringItem");
    return Kaltrix::Boundary::Result([&] {
        Provider provider = address && key && value ? MakeProvider(address, "en") : Provider();
        if (!provider) {
            return E_FAIL;
        }
        const AttributeValue id = ReadAttribute(*provider.Get(), kDeviceId);
        if (FetchFailed(id)) {
            TARN_LOG(Error, L"GetDeviceIDStringItem - Unable to fetch IPP printer-device-id attribute\n");
        }
        if (id.answer != Answer::Text) {
            return E_FAIL;
        }
        TARN_LOG(Info, L"GetDeviceIDStringItem - IPP printer-device-id : %s", id.text.c_str());
        const std::vector<Wire::DeviceIdItem> items = Wire::ReadDeviceId(id.text);
        if (!items.empty()) {
            TARN_LOG(Info, L"GetDeviceIDStringItems - PrinterDeviceIDStringMap not empty\n");
        }
        const std::optional<std::wstring_view> found = Wire::FindDeviceIdItem(items, key);
        if (!found) {
            TARN_LOG(Error, L"GetDeviceIDStringItems - Key Not found in sPrinterDeviceIDStringMap, %s\n",
                     key);
            return E_FAIL;
        }
        TARN_LOG(Info, L"GetDeviceIDStringItems - wsDeviceIDKey not empty: %s\n", key);
        if (found->empty()) {
            TARN_LOG(Error, L"GetDeviceIDStringItems - Value Not found for key: %s\n", key);
            return E_FAIL;
        }
        const std::wstring text(*found);
        TARN_LOG(Info, L"GetDeviceIDStringItems - Value found: %s\n", text.c_str());
        *value = NewBuffer(text);
        TARN_LOG(Info, L"GetDeviceIDStringItems - LPWSTR wsDeviceIDValue: %s\n", *value);
        return S_OK;
    });
}

void DisposeDeviceIDStringItem(wchar_t* value)
{
    TARN_SCOPE(L"Kaltrix::DisposeDeviceIDStringItem");
    delete[] value;
}

HRESULT GetIPPPrinterAttributeValue(Kaltrix::Address* address, const wchar_t* name, wchar_t** value)
{
    TARN_SCOPE(L"Kaltrix::GetIPPPrinterAttributeValue");
    return Kaltrix::Boundary::Result([&] {
        Provider provider = address && name && value ? MakeProvider(address, "en") : Provider();
        if (!provider) {
            return E_FAIL;
        }
        const AttributeValue attribute = ReadAttribute(*provider.Get(), TarnUtils::WideToUtf8(name).c_str());
        if (attribute.answer != Answer::Text) {
            return E_FAIL;
        }
        TARN_LOG(Info, L"IPP  %s : %s", name, attribute.text.c_str());
        if (attribute.text.empty()) {
            return E_FAIL;
        }
        *value = NewBuffer(attribute.text);
        return S_OK;
    });
}

void DisposeSStringBuffer(wchar_t* value)
{
    TARN_SCOPE(L"Kaltrix::DisposeSStringBuffer");
    delete[] value;
}
