#include "src/DataModel/XMLDataMapper.h"
#include "Kaltrix/DataMapSpec.h"
#include "Kaltrix/XMLDataItemSpec.h"
#include "logging/Logging.h"
#include "src/DataModel/VariantText.h"
#include "src/Win32/Variant.h"
#include <vector>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

constexpr DWORD kFirstValueChars = 256;

bool HasText(const wchar_t* text)
{
    return text && *text;
}

} // namespace

XMLDataMapper::XMLDataMapper(IXMLProvider* provider, DataMapSpec* dataMap)
    : provider_(TarnUtils::CDisposableRef<IXMLProvider>::Share(provider)),
      dataMap_(TarnUtils::CDisposableRef<DataMapSpec>::Share(dataMap))
{
    TARN_SCOPE(L"Kaltrix::XMLDataMapper::XMLDataMapper");
}

XMLDataMapper::~XMLDataMapper()
{
    TARN_SCOPE(L"Kaltrix::XMLDataMapper::~XMLDataMapper");
    provider_.Reset();
    dataMap_.Reset();
}

HRESULT XMLDataMapper::GetValue(const wchar_t* key, VARIANT* value, int flag)
{
    return Boundary::Result([&] { return FindValue(key, value, flag); });
}

HRESULT XMLDataMapper::FindValue(const wchar_t* key, VARIANT* value, int flag)
{
    TARN_SCOPE(L"Kaltrix::XMLDataMapper::GetValue");
    if (!HasText(key) || !value) {
        return E_FAIL;
    }
    Win32::Variant stored;
    const HRESULT kept = DataCollectionImpl::GetValue(key, stored.Get(), flag);
    if (SUCCEEDED(kept)) {
        if (kept == S_OK) {
            *value = stored.Detach();
        }
        return kept;
    }
    const XMLDataItemSpec* item = FindItem(key);
    if (!item || !HasText(item->GetUri()) || !HasText(item->GetXPath()) || !provider_) {
        return E_FAIL;
    }
    Win32::Variant raw;
    HRESULT result = Fetch(*item, raw.Get());
    if (result != S_OK && result != S_FALSE) {
        return result;
    }
    Win32::Variant converted;
    *converted.Put() = item->ConvertValue(*raw.Get());
    if (converted->vt != VT_EMPTY) {
        result = S_OK; // a rule can give a value to a node the device lacks
    }
    if (!item->IsTransient()) {
        SetCachedValue(key, *converted.Get(), item->GetLifespan());
    }
    if (result == S_OK) {
        *value = converted.Detach();
    }
    return result;
}

std::wstring XMLDataMapper::GetDataMapName()
{
    if (!provider_) {
        return {};
    }
    std::wstring protocol;
    switch (provider_->GetPort()) {
    case 80:
        protocol = L"ZVKXML";
        break;
    case 3910:
        protocol = L"WS";
        break;
    case 8080:
        protocol = L"KDXM";
        break;
    }
    return L"XMLDataMap[@Protocol='" + protocol + L"']";
}

XMLDataItemSpec* XMLDataMapper::FindItem(const wchar_t* key) const
{
    if (!dataMap_) {
        return nullptr;
    }
    // The part before the first ':' is the value's prefix, not compared with the item's.
    const std::wstring whole(key);
    const size_t colon = whole.find(L':');
    const std::wstring name = colon == std::wstring::npos ? whole : whole.substr(colon + 1);
    return dynamic_cast<XMLDataItemSpec*>(dataMap_->GetDataItemSpec(name));
}

HRESULT XMLDataMapper::Fetch(const XMLDataItemSpec& item, VARIANT* raw)
{
    const BOOL useCache = item.IsTransient() ? FALSE : TRUE;
    std::vector<wchar_t> buffer(kFirstValueChars, L'\0');
    DWORD length = 0;
    HRESULT hr = provider_->GetValue(item.GetUri(), item.GetXPath(), buffer.data(), kFirstValueChars, &length,
                                     useCache, item.GetLifespan());
    hr = Boundary::Raised(hr, length);
    if (hr == E_OUTOFMEMORY) {
        // One more call with the length the provider asked for; a second refusal is a failure.
        buffer.assign(length + 1, L'\0');
        hr = provider_->GetValue(item.GetUri(), item.GetXPath(), buffer.data(), length, &length, useCache,
                                 item.GetLifespan());
        hr = Boundary::Raised(hr, length);
    }
    if (hr == S_OK) {
        *raw = VariantText::Of(buffer.data()).Detach();
    }
    return hr;
}

} // namespace Kaltrix
