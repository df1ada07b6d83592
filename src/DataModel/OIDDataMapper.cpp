#include "src/DataModel/OIDDataMapper.h"

#include "Kaltrix/OIDDataItemSpec.h"
#include "src/DataModel/CoInitializeLog.h"
#include "src/DataModel/ItemText.h"
#include "src/DataModel/SharedLogSource.h"
#include "src/DataModel/VariantText.h"
#include "src/Win32/VariantArray.h"
#include <cwchar>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

const TarnLogging::CLogSourceFile& SharedLogSource::OIDDataMapper()
{
    return tarnLogSource_;
}

namespace {

// A group member's part of the joined text: integers in decimal, texts as they are, other types as
// OLE Automation writes them, and the empty text for a value that has no text.
std::wstring GroupText(const VARIANT& value)
{
    if (value.vt == VT_I4) {
        return std::to_wstring(value.lVal);
    }
    if (value.vt == VT_BSTR) {
        return VariantText::OfBstr(value.bstrVal);
    }
    Win32::Variant text;
    if (FAILED(VariantChangeType(text.Put(), const_cast<VARIANT*>(&value), 0, VT_BSTR))) {
        return std::wstring();
    }
    return VariantText::OfBstr(text->bstrVal);
}

} // namespace

OIDDataMapper::OIDDataMapper(OIDProviderImpl* provider, DataMapSpec* dataMap)
    : provider(TarnUtils::CDisposableRef<OIDProviderImpl>::Share(provider)),
      dataMap(TarnUtils::CDisposableRef<DataMapSpec>::Share(dataMap))
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::OIDDataMapper");
    LogCoInitialize(tarnScope_, coInit.Result());
}

OIDDataMapper::~OIDDataMapper()
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::~OIDDataMapper");
    dataMap.Reset();
    coInit.Leave();
    provider.Reset();
}

HRESULT OIDDataMapper::GetValue(const wchar_t* key, VARIANT* value, int flag)
{
    return Boundary::Result([&] { return FindValue(key, value, flag); });
}

HRESULT OIDDataMapper::FindValue(const wchar_t* key, VARIANT* value, int flag)
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::GetValue");
    if (!key || !value || !dataMap) {
        return E_FAIL;
    }
    if (DataCollectionImpl::GetValue(key, value, flag) == S_OK) {
        return S_OK;
    }
    int isNext = 0;
    int isGetItems = 0;
    std::wstring prefix;
    std::wstring name;
    std::wstring sequence;
    OIDDataItemSpec* item = GetDataNode(key, isNext, isGetItems, prefix, name, sequence);
    if (!item) {
        return E_FAIL;
    }
    if (isGetItems) {
        return GetDataItemsInSequnce(prefix, name, sequence, item->GetOIDGetDataItemsSpec(), value);
    }
    if (isNext) {
        return GetNextDataItem(prefix, name, sequence, item->GetNextOIDDataItemSpec(), value);
    }
    return GetDataItem(key, item, value);
}

std::wstring OIDDataMapper::GetDataMapName()
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::GetDataMapName");
    return L"OIDDataMap";
}

OIDDataItemSpec* OIDDataMapper::GetDataNode(const wchar_t* key, int& isNext, int& isGetItems,
                                            std::wstring& prefix, std::wstring& name, std::wstring& sequence)
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::GetDataNode");
    if (!key || !dataMap) {
        return nullptr;
    }
    const std::wstring text = key;
    const auto colon = text.find(L':');
    const std::size_t nameStart = colon == std::wstring::npos ? 0 : colon + 1;
    const auto dot = text.find(L'.', nameStart);
    prefix = colon == std::wstring::npos ? std::wstring() : text.substr(0, colon);
    name = text.substr(nameStart, dot == std::wstring::npos ? std::wstring::npos : dot - nameStart);
    sequence = dot == std::wstring::npos ? std::wstring() : text.substr(dot + 1);
    auto* item = dynamic_cast<OIDDataItemSpec*>(dataMap->GetDataItemSpec(name));
    if (!item) {
        return nullptr;
    }
    if (item->GetNextOIDDataItemSpec()) {
        isNext = 1;
    }
    if (item->GetOIDGetDataItemsSpec()) {
        isGetItems = 1;
    }
    return item;
}

HRESULT OIDDataMapper::GetDataItem(const wchar_t* key, OIDDataItemSpec* item, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::GetDataItem");
    if (!item || !item->GetOid() || !key || !value) {
        return E_FAIL;
    }
    if (item->GetGroup()) {
        return GetGroupValue(key, item, value);
    }
    Win32::Variant raw;
    const HRESULT hr = provider->Read(item->GetOid(), raw.Put());
    if (FAILED(hr)) {
        return hr;
    }
    Deliver(key, *item, Convert(*item, *raw.Get()), value);
    return hr;
}

// Every member of the group is read in one exchange; only the asking item's value is stored.
HRESULT OIDDataMapper::GetGroupValue(const wchar_t* key, OIDDataItemSpec* item, VARIANT* value)
{
    std::vector<std::wstring> oids;
    if (PopulateOidListForGroupID(item->GetGroup(), oids) != S_OK) {
        return E_FAIL;
    }
    std::vector<const wchar_t*> pointers;
    for (const auto& oid : oids) {
        pointers.push_back(oid.c_str());
    }
    Win32::VariantArray values(oids.size());
    if (FAILED(provider->ReadMultiple(pointers.data(), values.Data(), static_cast<DWORD>(values.Size())))) {
        return E_FAIL;
    }
    std::wstring joined;
    for (std::size_t i = 0; i < values.Size(); ++i) {
        joined += (i ? L"," : L"") + GroupText(values[i]);
    }
    Deliver(key, *item, Convert(*item, *VariantText::Of(joined).Get()), value);
    return S_OK;
}

HRESULT OIDDataMapper::PopulateOidListForGroupID(const std::wstring& group, std::vector<std::wstring>& list)
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::PopulateOidListForGroupID");
    if (!dataMap || dataMap->SizeOf() == 0) {
        return S_FALSE;
    }
    dataMap->Begin();
    while (KlxDataItem* next = dataMap->GetNextDataItemSpec()) {
        auto* member = dynamic_cast<OIDDataItemSpec*>(next);
        if (member && ItemText::EqualsNoCase(member->GetGroup(), group.c_str()) && member->GetOid() &&
            member->GetName()) {
            list.emplace_back(member->GetOid());
        }
    }
    return list.empty() ? E_FAIL : S_OK;
}

HRESULT OIDDataMapper::ConstructKey(const std::wstring& prefix, const std::wstring& name,
                                    const wchar_t* sequence, std::wstring& key)
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::ConstructKey");
    key = prefix.empty() ? std::wstring() : prefix + L":";
    key += name;
    if (sequence) {
        key += L".";
        key += sequence;
    }
    return (!name.empty() && !key.empty()) ? S_OK : E_FAIL;
}

std::wstring OIDDataMapper::GetSequenceString(int index)
{
    TARN_SCOPE(L"Kaltrix::OIDDataMapper::GetSequenceString");
    wchar_t text[16] = {};
    std::swprintf(text, 16, L"%03d", index);
    return text;
}

Win32::Variant OIDDataMapper::Convert(const DataItemSpec& item, const VARIANT& raw)
{
    Win32::Variant converted;
    *converted.Put() = item.ConvertValue(raw);
    return converted;
}

void OIDDataMapper::Deliver(const wchar_t* key, const DataItemSpec& item, Win32::Variant converted,
                            VARIANT* value)
{
    if (!item.IsTransient()) {
        SetCachedValue(key, *converted.Get(), item.GetLifespan());
    }
    *value = converted.Detach();
}

} // namespace Kaltrix
