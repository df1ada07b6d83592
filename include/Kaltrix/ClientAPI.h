// The plain functions through which a host builds data collections from a data-map document and
// reads or writes single device values.
//
// Every function runs on the caller's thread and blocks while it exchanges with the device through
// the host's address. Documents are loaded synchronously, and never read external entities or DTDs.
#pragma once

#include "KaltExport.h"
#include <msxml.h>
#include <oaidl.h>

namespace Kaltrix {
class Address;
class DataCollection;
class DataMapSpecCollection;
class ICacheProvider;
} // namespace Kaltrix

// The collection functions build a data collection for the device at address from the first data map
// of the document that the device supports. cache may be NULL; the collection takes a reference of
// its own on it. On S_OK, *out holds the collection with one reference, which the caller gives back
// with Dispose; on any other result *out is not written. Callers test for S_OK: S_FALSE means that no
// collection was made (a document that cannot be read, or without a DataMaps element). E_FAIL: a NULL
// argument, or no map that the device supports; other failures are those of COM or MSXML, unchanged.
//
// The file and text functions initialise COM on the calling thread for their own work and balance it
// before they return; the collection keeps COM initialised on the thread while it lives, so the host
// disposes of it on the thread that made it.

// A data-map document from a file (any location that MSXML's load accepts).
KALTDM32_EXTERN_C HRESULT CreateDataCollectionFromFile(Kaltrix::Address* address, const wchar_t* path,
                                                       Kaltrix::DataCollection** out,
                                                       Kaltrix::ICacheProvider* cache);
// A data-map document as text.
KALTDM32_EXTERN_C HRESULT CreateDataCollectionFromXML(Kaltrix::Address* address, const wchar_t* xml,
                                                      Kaltrix::DataCollection** out,
                                                      Kaltrix::ICacheProvider* cache);
// A loaded document whose document element is DataMaps. The caller keeps its document.
KALTDM32_EXTERN_C HRESULT CreateDataCollectionFromDOM(Kaltrix::Address* address, IXMLDOMDocument* document,
                                                      Kaltrix::DataCollection** out,
                                                      Kaltrix::ICacheProvider* cache);
// Data maps built in code. The caller keeps its collection and may dispose of it at once: the map
// that the new data collection uses gains a reference of its own.
KALTDM32_EXTERN_C HRESULT CreateDataCollectionFromDataMapSpecsCollection(
    Kaltrix::Address* address, Kaltrix::DataMapSpecCollection* specs, Kaltrix::DataCollection** out,
    Kaltrix::ICacheProvider* cache);

// The single-request functions take a data-map document as text whose first data map names one item,
// of a "WS" map (an XPath on a web-service resource) or an "OID" map (one SNMP OID), and read or write
// that item's value once, without conversion rules or cache. The value's type decides: a VT_EMPTY
// value is read into (it is overwritten without being cleared, and on S_OK belongs to the caller:
// VT_BSTR text for WS, the MIB connection's value for OID); a VT_INT value is written to the item's
// OID; another type is refused.
//
// The result is a code of Kaltrix::RequestorError (102 to 119, not an HRESULT) when a step failed,
// else the HRESULT of the last step: S_OK when the value was read or written, S_FALSE when the work
// stopped without a code, or the failure of a DOM, provider or MIB call.
KALTDM32_EXTERN_C HRESULT GetValueFromSingleRequest(Kaltrix::Address* address, const wchar_t* requestXml,
                                                    VARIANT* value);
// As GetValueFromSingleRequest, but a VT_EMPTY value is refused (108).
KALTDM32_EXTERN_C HRESULT SetValueFromSingleRequest(Kaltrix::Address* address, const wchar_t* requestXml,
                                                    VARIANT* value);

namespace Kaltrix {

// The codes of the single-request functions. 104 to 107 are not used.
enum RequestorError
{
    RequestorErrorNone = 0,
    RequestorErrorUnsupportedProtocol = 102, // the first data map is neither "WS" nor "OID"
    RequestorErrorNoDataMaps = 103,          // no DataMaps element, or no data map in it
    RequestorErrorInvalidArguments = 108,    // NULL address, text or value; for a set a VT_EMPTY value
    RequestorErrorRequestNotLoaded = 109,    // the request text is not XML
    RequestorErrorSetNotSupported = 110,     // a value to write with a "WS" data map
    RequestorErrorWSItemIncomplete = 111,    // the named item is no XML item, or has no URI or XPath
    RequestorErrorNoItemName = 112,          // the data map has no item of the protocol's kind
    RequestorErrorWSGetFailed = 113,         // the WS provider did not deliver the value
    RequestorErrorOIDItemIncomplete = 114,   // the named item is no OID item, or has no OID
    RequestorErrorOIDGetFailed = 115,        // the OID provider did not deliver the value
    RequestorErrorWSProviderFailed = 116,    // the WS provider cannot be created (its probe failed)
    RequestorErrorOIDProviderFailed = 117,   // the OID provider cannot be created (its probe failed)
    RequestorErrorOIDSetFailed = 118,        // the MIB connection refused the write
    RequestorErrorSetValueNotInteger = 119,  // the value to write is not VT_INT
};

} // namespace Kaltrix
