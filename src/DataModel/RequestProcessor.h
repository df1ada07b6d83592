// One single request: a data-map document whose first map names one item, read once or written once,
// without conversion rules, value map or cache.
#pragma once

#include "Kaltrix/ClientAPI.h"
#include <msxml.h>
#include <oaidl.h>
#include <string>

namespace Kaltrix {

class Address;
class DataMapSpec;
class DataMapSpecCollection;

// Lives for one call on the caller's thread, which has COM initialised. Each step may set error to a
// RequestorError code; the last code set is the call's result, else the HRESULT of the last step.
class Requestor
{
public:
    Requestor();
    ~Requestor();
    Requestor(const Requestor&) = delete;
    Requestor& operator=(const Requestor&) = delete;

    // A VT_EMPTY value is read into; any other value is written.
    HRESULT GetValueFromSingleRequest(Address* address, const wchar_t* requestXml, VARIANT* value);
    // The same, but a VT_EMPTY value is refused.
    HRESULT SetValueFromSingleRequest(Address* address, const wchar_t* requestXml, VARIANT* value);

    int error = RequestorErrorNone;

private:
    HRESULT Run(Address* address, const wchar_t* requestXml, VARIANT* value, bool refuseEmpty);
    HRESULT CreateFromXML(Address* address, const wchar_t* requestXml, VARIANT* value);
    HRESULT CreateFromDOM(Address* address, IXMLDOMDocument* document, VARIANT* value);
    HRESULT GetValueOrSetValueFromDataMapSpecsColl(Address* address, DataMapSpecCollection& specs,
                                                   VARIANT* value);
    // The name of the last item of the map's protocol kind, in name order; empty (and code 112)
    // when there is none.
    std::wstring GetRequestItemName(DataMapSpec& dataMap);
    HRESULT GetWSValue(Address* address, DataMapSpec& dataMap, VARIANT* value);
    HRESULT GetOIDValue(Address* address, DataMapSpec& dataMap, VARIANT* value);
    HRESULT SetOIDValue(Address* address, DataMapSpec& dataMap, VARIANT* value);
};

} // namespace Kaltrix
