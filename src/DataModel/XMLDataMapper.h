// The data collection of a device XML data map (protocols "KDXM", "WS", "ZVKXML").
#pragma once

#include "Kaltrix/IXMLProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/DataModel/DataCollectionImpl.h"
#include <string>

namespace Kaltrix {

class DataMapSpec;
class XMLDataItemSpec;

// Answers a key from the value map while its value lives, else reads the item's XPath in the item's
// resource through the provider, converts the text by the item's rules and keeps the result for the
// item's lifespan (a transient item is read anew each time and never kept). Used by one thread at
// a time.
class XMLDataMapper : public TarnUtils::CCountedObject<DataCollectionImpl>
{
public:
    // Takes a reference on each of provider and dataMap that is not NULL. The creator takes the
    // mapper's first reference.
    XMLDataMapper(IXMLProvider* provider, DataMapSpec* dataMap);

    // key: "Prefix:Name" or "Name"; the item is the map's XML item named by the part after the first
    // ':'. S_OK: *value is the caller's. S_FALSE: the device has no such node and no rule gave a
    // value; *value untouched. E_FAIL: bad arguments, or no such XML item with a URI and an XPath.
    // Any other failure is the provider's, and nothing is kept.
    HRESULT GetValue(const wchar_t* key, VARIANT* value, int flag) override;
    // "XMLDataMap[@Protocol='KDXM']" and the like, by the provider's port; empty without a provider.
    std::wstring GetDataMapName() override;

protected:
    // Gives back the provider, then the data map.
    ~XMLDataMapper() override;

private:
    // GetValue's body, run through the boundary.
    HRESULT FindValue(const wchar_t* key, VARIANT* value, int flag);
    // The XML item that the key names, or NULL.
    XMLDataItemSpec* FindItem(const wchar_t* key) const;
    // The provider's answer for the item: S_OK with the text, S_FALSE with VT_EMPTY, or its failure.
    HRESULT Fetch(const XMLDataItemSpec& item, VARIANT* raw);

    TarnUtils::CDisposableRef<IXMLProvider> provider_;
    TarnUtils::CDisposableRef<DataMapSpec> dataMap_;
};

} // namespace Kaltrix
