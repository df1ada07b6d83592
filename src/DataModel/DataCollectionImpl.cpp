#include "src/DataModel/DataCollectionImpl.h"

#include "Kaltrix/DataMapSpec.h"
#include "Kaltrix/StaticDataItemSpec.h"
#include "logging/Logging.h"
#include "src/DataModel/SharedLogSource.h"
#include "src/DataModel/CoInitializeLog.h"
#include "src/DataModel/ComError.h"
#include "src/DataModel/VariantText.h"
#include "src/Win32/Variant.h"
#include <utility>
#include <vector>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

const TarnLogging::CLogSourceFile& Kaltrix::SharedLogSource::DataCollectionImpl()
{
    return tarnLogSource_;
}

namespace Kaltrix {

namespace {

constexpr unsigned long long kTicksPerLifespanUnit = 1000000ULL;

bool HasText(const wchar_t* text)
{
    return text && *text;
}

// A static item's key: "Prefix:" when it has a prefix, then its name when it has one.
std::wstring StaticKeyOf(const StaticDataItemSpec& item)
{
    std::wstring key;
    if (HasText(item.GetPrefix())) {
        key.append(item.GetPrefix()).push_back(L':');
    }
    if (item.GetName()) {
        key.append(item.GetName());
    }
    return key;
}

} // namespace

std::optional<unsigned long long> CurrentUtcFileTime()
{
    SYSTEMTIME system;
    GetSystemTime(&system);
    FILETIME file;
    if (!SystemTimeToFileTime(&system, &file)) {
        return std::nullopt;
    }
    return (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

bool IsCacheEntryExpiredAt(unsigned long lifespan, unsigned long long stamp, unsigned long long now)
{
    if (lifespan == 0) {
        return false;
    }
    return now < stamp || now - stamp > lifespan * kTicksPerLifespanUnit;
}

bool IsCacheEntryExpired(unsigned long lifespan, unsigned long long stamp)
{
    if (lifespan == 0) {
        return false;
    }
    const auto now = CurrentUtcFileTime();
    return !now || IsCacheEntryExpiredAt(lifespan, stamp, *now);
}

std::wstring ValueKeyOf(const KlxDataItem& item)
{
    if (!item.GetName()) {
        return {};
    }
    std::wstring key;
    if (HasText(item.GetPrefix())) {
        key.append(item.GetPrefix()).push_back(L':');
    }
    return key.append(item.GetName());
}

DataCollectionImpl::DataCollectionImpl()
{
    {
        TARN_SCOPE(L"Kaltrix::DataCollection::DataCollection");
    }
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::DataCollectionImpl");
    LogCoInitialize(tarnScope_, com_.Result());
}

DataCollectionImpl::~DataCollectionImpl()
{
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::~DataCollectionImpl");
    if (ICacheProvider* cache = std::exchange(cache_, nullptr)) {
        // A destructor must not throw into the host, whatever the cache does.
        try {
            cache->SetDataValues(&values_);
        } catch (...) {
            TARN_LOG(TarnLogging::LogType::Error, L"Writing the values to the cache failed");
        }
        cache->Dispose();
    }
    values_.clear();
    com_.Leave();
}

void DataCollectionImpl::SetCache(ICacheProvider* cache)
{
    if (cache) {
        cache->AddRef();
    }
    if (ICacheProvider* old = std::exchange(cache_, cache)) {
        old->Dispose();
    }
}

HRESULT DataCollectionImpl::GetValue(const wchar_t* key, VARIANT* value, int flag)
{
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::GetValue");
    if (!key || !value) {
        return E_FAIL;
    }
    const auto found = values_.find(key);
    if (found == values_.end() || IsCacheEntryExpired(found->second.lifespan, found->second.stamp)) {
        return E_FAIL;
    }
    VariantInit(value);
    ComError::Copy(value, &found->second.value);
    return S_OK;
}

HRESULT DataCollectionImpl::RemoveValuesWithPrefix(const wchar_t* prefix)
{
    if (!prefix) {
        return E_FAIL;
    }
    // Nothing is forgotten until every key to forget is known, so running out of memory forgets none.
    return Boundary::Result([&] {
        std::vector<std::wstring> doomed;
        for (const auto& [key, entry] : values_) {
            const auto colon = key.find(L':');
            if (colon != std::wstring::npos && colon != 0 && key.compare(0, colon, prefix) == 0) {
                doomed.push_back(key);
            }
        }
        for (const auto& key : doomed) {
            values_.erase(key);
        }
        return doomed.empty() ? E_FAIL : S_OK;
    });
}

HRESULT DataCollectionImpl::SetCachedValue(const wchar_t* key, VARIANT value, unsigned long lifespan)
{
    if (!key) {
        return E_FAIL;
    }
    unsigned long long stamp = 0;
    if (lifespan != 0) {
        const auto now = CurrentUtcFileTime();
        if (!now) {
            return E_FAIL;
        }
        stamp = *now;
    }
    // The entry is complete before it reaches the map, so a failed copy stores nothing.
    const CacheEntry entry(value, stamp, lifespan);
    values_.insert_or_assign(key, entry);
    return S_OK;
}

HRESULT DataCollectionImpl::AddStaticValues(DataMapSpec* dataMap)
{
    const int count = dataMap ? dataMap->SizeOf() : 0;
    if (count <= 0) {
        return E_FAIL;
    }
    dataMap->Begin();
    for (int i = 0; i < count; ++i) {
        auto* item = dynamic_cast<StaticDataItemSpec*>(dataMap->GetNextDataItemSpec());
        if (!item) {
            continue;
        }
        const std::wstring key = StaticKeyOf(*item);
        if (!key.empty() && item->GetStaticDataItemValue()) {
            Win32::Variant v = VariantText::Of(item->GetStaticDataItemValue());
            SetCachedValue(key.c_str(), *v.Get(), 0);
        }
        dataMap->RemoveFromMap();
    }
    return S_OK;
}

} // namespace Kaltrix
