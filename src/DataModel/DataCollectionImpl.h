// The value map of a data collection, with its link to a cache provider: the base of every data
// mapper (XML, OID, IPP).
#pragma once

#include "Kaltrix/CacheEntry.h"
#include "Kaltrix/DataCollection.h"
#include "Kaltrix/ICacheProvider.h"
#include "src/DataModel/Boundary.h"
#include "src/Win32/ComApartment.h"
#include <map>
#include <msxml.h>
#include <optional>
#include <string>

namespace Kaltrix {

class Address;
class DataMapSpec;
class DataMapSpecCollection;
class KlxDataItem;

using ValueMap = std::map<std::wstring, CacheEntry>;

// The one expiry rule: lifespan 0 never expires; a stamp in the future, or a clock that cannot be
// read, counts as expired; exactly lifespan x 1,000,000 ticks after the stamp is still valid.
bool IsCacheEntryExpired(unsigned long lifespan, unsigned long long stamp);
// The same rule at a given UTC FILETIME.
bool IsCacheEntryExpiredAt(unsigned long lifespan, unsigned long long stamp, unsigned long long now);
// The current UTC time as a FILETIME (100 ns ticks since 1601), or nothing when it cannot be read.
std::optional<unsigned long long> CurrentUtcFileTime();
// The key under which a fetched item's value is stored, cached and looked up: "Prefix:Name", or
// "Name" when the item has no (or an empty) prefix; empty for an item without a name.
std::wstring ValueKeyOf(const KlxDataItem& item);

class DataCollectionImpl : public DataCollection
{
public:
    DataCollectionImpl();
    ~DataCollectionImpl() override;

    // The value-map lookup every mapper makes first: E_FAIL for NULL arguments, a missing key or
    // an expired entry (which stays in the map). flag is not read here.
    HRESULT GetValue(const wchar_t* key, VARIANT* value, int flag) override;
    HRESULT RemoveValuesWithPrefix(const wchar_t* prefix) override;
    // Order of the following operations is part of the mappers' interface.
    virtual std::wstring GetDataMapName() = 0;
    // Stores the values of the map's static items under lifespan 0 and takes those items out of the
    // map. E_FAIL for a map without items.
    virtual HRESULT AddStaticValues(DataMapSpec* dataMap);
    // Stores a copy of value under key, stamped now (stamp 0 for lifespan 0). E_FAIL when the clock
    // cannot be read; a failed copy raises _com_error.
    virtual HRESULT SetCachedValue(const wchar_t* key, VARIANT value, unsigned long lifespan);

    // A collection for the device from the first map of specs for which a provider can be made and
    // answers its probe, linked to cache (which may be NULL) and filled from it and from the map's
    // static items. S_OK with one reference in *out for the caller; E_FAIL for a NULL address, specs
    // or out, or when no map is usable, with *out not written.
    static HRESULT CreateFromSpecs(Address* address, DataMapSpecCollection* specs, DataCollection** out,
                                   ICacheProvider* cache);
    // The same from a data-map document: a file, a text, or a loaded document. The file and text
    // forms initialise COM for their own work. S_FALSE for a document that cannot be read or has no
    // DataMaps element; E_FAIL for a NULL document, path or text; else as CreateFromSpecs.
    static HRESULT CreateFromFile(Address* address, const wchar_t* path, DataCollection** out,
                                  ICacheProvider* cache);
    static HRESULT CreateFromXML(Address* address, const wchar_t* xml, DataCollection** out,
                                 ICacheProvider* cache);
    static HRESULT CreateFromDOM(Address* address, IXMLDOMDocument* document, DataCollection** out,
                                 ICacheProvider* cache);

    // Links the collection to a cache provider, on which it takes a reference of its own (and gives
    // back the one it held). On destruction the collection writes its values through it.
    void SetCache(ICacheProvider* cache);

protected:
    ICacheProvider* cache_ = nullptr; // one reference held, or NULL
    ValueMap values_;
    Win32::ComApartment com_;
};

} // namespace Kaltrix
