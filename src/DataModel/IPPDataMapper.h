// The data collection of an IPP data map: printer and job attributes through an IPP print provider.
#pragma once

#include "Kaltrix/IPPProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/DataModel/DataCollectionImpl.h"
#include <string>

namespace Kaltrix {

class DataMapSpec;
class IPPDataItemSpec;

// Answers a key from the value map while its value lives, else asks the provider for the item's
// attribute (its AttributeID, not its name), converts the answer by the item's rules and keeps it for
// the item's lifespan; a transient item is asked anew each time, with its own command, and never
// kept. Used by one thread at a time.
class IPPDataMapper : public TarnUtils::CCountedObject<DataCollectionImpl>
{
public:
    // Takes a reference on each of provider and dataMap that is not NULL. The creator takes the
    // mapper's first reference.
    IPPDataMapper(IPPProvider* provider, DataMapSpec* dataMap);

    // key: "Prefix:Name" or "Name"; the item is the map's IPP item named by the part after the first
    // ':', and it must carry a Command, an AttributeID, a JobURI and a Name. flag non-zero answers from
    // the printer attributes read at the provider's creation alone, unless the item has an
    // OverrideCache attribute. S_OK: *value is the caller's (it is expected empty and is not
    // released), also when the printer has no such attribute (VT_EMPTY). E_FAIL: bad arguments or no
    // such item. Any other result is the provider's, and *value is left as it was.
    HRESULT GetValue(const wchar_t* key, VARIANT* value, int flag) override;
    // "IPPDataMap".
    std::wstring GetDataMapName() override;

protected:
    // Gives back the provider, then the data map.
    ~IPPDataMapper() override;

private:
    // GetValue's body, run through the boundary.
    HRESULT FindValue(const wchar_t* key, VARIANT* value, int flag);
    // The IPP item that the name names, or NULL.
    IPPDataItemSpec* FindItem(const std::wstring& name) const;
    // The provider's answer for the item into raw.
    HRESULT Fetch(const IPPDataItemSpec& item, int flag, VARIANT* raw);
    // The map's resource path for transient queries: the ResourceURI of its "IPPParams" item.
    std::string ParamsResource() const;

    TarnUtils::CDisposableRef<IPPProvider> provider_;
    TarnUtils::CDisposableRef<DataMapSpec> dataMap_;
};

} // namespace Kaltrix
