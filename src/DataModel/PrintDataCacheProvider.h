// The printer-data cache: values of a data collection kept in the spooler's data of one printer,
// under the printer data key "UBidiData".
#pragma once

#include "Kaltrix/ICacheProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "src/DataModel/CacheStore.h"
#include <windows.h>

namespace Kaltrix {

class DataMapSpec;

// Reads the printer's stored values once, at creation: values written later reach the printer data
// but not what this provider loads. The printer handle stays the caller's, who keeps it open while
// the provider lives; INVALID_HANDLE_VALUE gives a provider that stores and loads nothing. Used by
// one thread at a time.
class PrintDataCacheProvider : public TarnUtils::CCountedObject<ICacheProvider>
{
public:
    // With one reference for the caller.
    static PrintDataCacheProvider* Create(HANDLE printer);

    PrintDataCacheProvider(const PrintDataCacheProvider&) = delete;
    PrintDataCacheProvider& operator=(const PrintDataCacheProvider&) = delete;

    // From the values read at creation; S_FALSE when there is none.
    HRESULT GetDataValue(const wchar_t* name, VARIANT* value) override;
    // S_FALSE for a NULL name or value, or a VT_NULL value; S_OK otherwise, whatever the write gave.
    HRESULT SetDataValue(const wchar_t* name, VARIANT* value, unsigned long long stamp) override;
    // Writes the unexpired entries of a collection's value map. S_FALSE for a NULL map.
    HRESULT SetDataValues(ValueMap* values) override;

    // For the collection creation: copies the stored values that are still valid into a new
    // collection's value map, when the printer held any. S_FALSE when nothing was there to copy.
    HRESULT PopulateFromRegistry(DataMapSpec* dataMap, ValueMap* values);

private:
    // The bodies of the three cache operations, run through the boundary.
    HRESULT FindValue(const wchar_t* name, VARIANT* value);
    HRESULT StoreValue(const wchar_t* name, VARIANT* value, unsigned long long stamp);
    HRESULT StoreValues(ValueMap* values);
    explicit PrintDataCacheProvider(HANDLE printer);
    ~PrintDataCacheProvider() override = default;

    void InitializeDictionary();
    HRESULT FillDataMapSpec(DataMapSpec* dataMap, ValueMap* values);
    // S_OK when written, S_FALSE when there is nothing to write (no name or no printer), else the
    // failure of the write, which is logged.
    HRESULT RegistryWrite(const VARIANT& value, unsigned long long stamp, const std::wstring& name);

    CacheStore::Dictionary dictionary_;
    HANDLE printer_;
};

} // namespace Kaltrix
