#include "src/DataModel/IPPDataMapper.h"

#include "Kaltrix/DataMapSpec.h"
#include "Kaltrix/IPPDataItemSpec.h"
#include "logging/Logging.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/Win32/Variant.h"
#include <cwchar>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

constexpr const wchar_t* kParamsItem = L"IPPParams";
constexpr const wchar_t* kJobQueryCommand = L"Get-Job-Attributes";
constexpr const char* kUnusedPath = " ";

std::string Utf8(const wchar_t* text)
{
    return TarnUtils::WideToUtf8(text ? text : L"");
}

// Logs a value, whether kept or just asked for, and moves it into the caller's VARIANT, whose former
// contents are not released. A range or resolution is a byte array, not a text.
HRESULT Deliver(TarnLogging::CLogFunction& tarnScope_, Win32::Variant& found, VARIANT* value)
{
    if (found->vt == VT_BSTR) {
        TARN_LOG(TarnLogging::LogType::Info, L"Value = %ls", found->bstrVal ? found->bstrVal : L"");
    } else if (found->vt != VT_EMPTY) {
        TARN_LOG(TarnLogging::LogType::Info, L"Value = (a value of type 0x%x)", found->vt);
    }
    TARN_LOG(TarnLogging::LogType::Info, L"Detaching");
    *value = found.Detach();
    return S_OK;
}

} // namespace

IPPDataMapper::IPPDataMapper(IPPProvider* provider, DataMapSpec* dataMap)
    : provider_(TarnUtils::CDisposableRef<IPPProvider>::Share(provider)),
      dataMap_(TarnUtils::CDisposableRef<DataMapSpec>::Share(dataMap))
{
    TARN_SCOPE(L"Kaltrix::IPPDataMapper::IPPDataMapper");
}

IPPDataMapper::~IPPDataMapper()
{
    TARN_SCOPE(L"Kaltrix::IPPDataMapper::~IPPDataMapper");
    provider_.Reset();
    dataMap_.Reset();
}

HRESULT IPPDataMapper::GetValue(const wchar_t* key, VARIANT* value, int flag)
{
    return Boundary::Result([&] { return FindValue(key, value, flag); });
}

HRESULT IPPDataMapper::FindValue(const wchar_t* key, VARIANT* value, int flag)
{
    TARN_SCOPE(L"Kaltrix::IPPDataMapper::GetValue");
    if (!key || !value) {
        return E_FAIL;
    }
    Win32::Variant stored;
    if (DataCollectionImpl::GetValue(key, stored.Get(), 0) == S_OK) {
        return Deliver(tarnScope_, stored, value);
    }
    const std::wstring whole(key);
    const size_t colon = whole.find(L':');
    const std::wstring name = colon == std::wstring::npos ? whole : whole.substr(colon + 1);
    TARN_LOG(TarnLogging::LogType::Info, L"attribute id = %s", name.c_str());
    const IPPDataItemSpec* item = FindItem(name);
    if (!item || !item->GetCommand() || !item->GetAttributeID() || !item->GetJobUri() || !item->GetName() ||
        !provider_) {
        return E_FAIL;
    }
    Win32::Variant raw;
    const HRESULT result = Fetch(*item, flag, raw.Get());
    if (result != S_OK) {
        return result;
    }
    Win32::Variant converted;
    *converted.Put() = item->ConvertValue(*raw.Get());
    if (!item->IsTransient()) {
        SetCachedValue(key, *converted.Get(), item->GetLifespan());
    }
    return Deliver(tarnScope_, converted, value);
}

std::wstring IPPDataMapper::GetDataMapName()
{
    return L"IPPDataMap";
}

IPPDataItemSpec* IPPDataMapper::FindItem(const std::wstring& name) const
{
    return dataMap_ ? dynamic_cast<IPPDataItemSpec*>(dataMap_->GetDataItemSpec(name)) : nullptr;
}

// The AttributeID of a kept item may name alternatives and a collection path; a transient item's is
// sent as one attribute name.
HRESULT IPPDataMapper::Fetch(const IPPDataItemSpec& item, int flag, VARIANT* raw)
{
    const std::string attribute = Utf8(item.GetAttributeID());
    if (!item.IsTransient()) {
        return provider_->GetValue(attribute.c_str(), raw, item.GetOverrideCache() ? 0 : flag);
    }
    const wchar_t* command = item.GetCommand();
    if (!*command) {
        return E_FAIL;
    }
    const std::string resource = ParamsResource();
    if (std::wcscmp(command, kJobQueryCommand) == 0) {
        const std::string jobUri = Utf8(item.GetJobUri());
        return provider_->GetIPPValue(attribute.c_str(), 1, raw, jobUri.c_str(), resource.c_str(), 0, 0,
                                      kUnusedPath);
    }
    return provider_->GetIPPValue(attribute.c_str(), 0, raw, "", resource.c_str(), 0, 0, kUnusedPath);
}

std::string IPPDataMapper::ParamsResource() const
{
    const auto* params = FindItem(kParamsItem);
    return params ? Utf8(params->GetResourceUri()) : std::string();
}

} // namespace Kaltrix
