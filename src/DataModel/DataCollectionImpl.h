// The value map of a data collection, with its link to a cache provider: the base of every data
// mapper (XML, OID, IPP).
#pragma once

#include "Kaltrix/CacheEntry.h"
#include "Kaltrix/DataCollection.h"
#include "Kaltrix/ICacheProvider.h"
#include "src/Win32/ComApartment.h"
#include <map>
#include <string>

namespace Kaltrix {

class Address;
class DataMapSpec;
class DataMapSpecCollection;

using ValueMap = std::map<std::wstring, CacheEntry>;

// The one expiry rule: lifespan 0 never expires; a stamp in the future, or a clock that cannot be
// read, counts as expired; exactly lifespan x 1,000,000 ticks after the stamp is still valid.
bool IsCacheEntryExpired(unsigned long lifespan, unsigned long long stamp);

class DataCollectionImpl : public DataCollection
{
public:
    DataCollectionImpl();
    ~DataCollectionImpl() override;

    // The value-map lookup every mapper makes first: E_FAIL for NULL arguments, a missing key or
    // an expired entry (which stays in the map).
    HRESULT GetValue(const wchar_t* key, VARIANT* value, int flag) override;
    HRESULT RemoveValuesWithPrefix(const wchar_t* prefix) override;
    // Order of the following operations is part of the mappers' interface.
    virtual std::wstring GetDataMapName() = 0;
    virtual HRESULT AddStaticValues(DataMapSpec* dataMap);
    virtual HRESULT SetCachedValue(const wchar_t* key, VARIANT value, unsigned long lifespan);

    static HRESULT CreateFromSpecs(Address* address, DataMapSpecCollection* specs, DataCollection** out,
                                   ICacheProvider* cache);

protected:
    ICacheProvider* cache_ = nullptr; // one reference held, or NULL
    ValueMap values_;
    Win32::ComApartment com_;
};

} // namespace Kaltrix
