// Single questions about a printing device, answered over IPP: its strings file and configured
// language, its media types, an item of its IEEE 1284 device ID, and any printer attribute.
//
// Each call makes an IPP print provider for the device (resource "/ipp/print", requested attributes
// "all", certificate flags 0x803100), which probes it and sends one Get-Printer-Attributes, reads what
// it needs and releases the provider before it returns. So every call runs on the caller's thread and
// blocks while it exchanges with the device through the host's address; calls on different addresses
// may run at the same time.
//
// Results: S_OK; E_FAIL for a NULL argument, a provider that cannot be made (the thread's last error
// then says why, as for the provider creation functions), an attribute that cannot be fetched, is
// absent, empty or no text (a range or a resolution), an empty strings file, or a device ID item that
// is not there; E_OUTOFMEMORY when memory runs out. Nothing is thrown to the caller. The outputs are
// written only on S_OK; on any other result they are left as they were.
//
// A returned text is a zero-terminated UTF-16 buffer of the library's, which the caller gives back
// through the Dispose function named beside it (each accepts NULL). Several values of one attribute
// arrive joined by ",".
#pragma once

#include "KaltExport.h"
#include <windows.h>
#include <list>
#include <map>
#include <string>

namespace Kaltrix {
class Address;
}

// The strings file that the printer names in "printer-strings-uri" for locale (an IPP natural
// language such as "fr"), fetched by an HTTP GET through the address, as wide text; and the
// printer's "natural-language-configured". The file is requested with the URI's own path and query;
// an "https" URI makes the address secure, a URI with a port sets the address's port text to it,
// and the request goes to port 631 (extended request) when that port is "631", else to port 80.
// A failed exchange gives 0x80190001 with the thread's last error 30 (ERROR_READ_FAULT); a NULL
// address gives E_FAIL with last error 87 (ERROR_INVALID_PARAMETER).
// Free both buffers with DisposeStringBuffer.
KALTDM32_EXTERN_C HRESULT GetDeviceLocaleStrings(Kaltrix::Address* address, const wchar_t* locale,
                                                 wchar_t** strings, wchar_t** language);
KALTDM32_EXTERN_C void DisposeStringBuffer(wchar_t* strings, wchar_t* language);

// As GetDeviceLocaleStrings, with the file's entries ("key" = "value";) added to entries: keys and
// values are the texts between their quotes, escapes left as they stand; a key that the map already
// holds keeps its value, and so does a key that the file repeats. Lines that hold no entry, such as
// comments, are passed over. DisposeStringCollection empties the whole map and frees the language.
KALTDM32_EXTERN_C HRESULT GetDeviceLocaleStringsCollection(Kaltrix::Address* address, const wchar_t* locale,
                                                           std::map<std::wstring, std::wstring>* entries,
                                                           wchar_t** language);
KALTDM32_EXTERN_C void DisposeStringCollection(std::map<std::wstring, std::wstring>* entries,
                                               wchar_t* language);

// "media-type-supported", one element to a value. On S_OK the list holds exactly the values (what it
// held before is dropped); types may be NULL, and the call then only tells whether the printer lists
// any. DisposeMediaTypesList empties the list.
KALTDM32_EXTERN_C HRESULT GetMediaTypesList(Kaltrix::Address* address, std::list<std::wstring>* types);
KALTDM32_EXTERN_C void DisposeMediaTypesList(std::list<std::wstring>* types);

// "media-type-supported" as one text.
KALTDM32_EXTERN_C HRESULT GetMediaTypesString(Kaltrix::Address* address, wchar_t** types);
KALTDM32_EXTERN_C void DisposeMediaTypesString(wchar_t* types);

// "printer-strings-uri" as the printer gives it for language. A printer that gives an empty URI
// answers S_OK with *uri NULL.
KALTDM32_EXTERN_C HRESULT GetPrinterStringsUri(Kaltrix::Address* address, const wchar_t* language,
                                               wchar_t** uri);
KALTDM32_EXTERN_C void DisposePrinterStringsUri(wchar_t* uri);

// The value of the item key (case-sensitive, nothing trimmed) of "printer-device-id"
// ("MFG:Example;CMD:PCL,PDF;MDL:X1;"). An item with an empty value counts as not there.
KALTDM32_EXTERN_C HRESULT GetDeviceIDStringItem(Kaltrix::Address* address, const wchar_t* key,
                                                wchar_t** value);
KALTDM32_EXTERN_C void DisposeDeviceIDStringItem(wchar_t* value);

// Any printer attribute as text. name takes the forms of IPPProvider::GetValue: alternatives joined
// by "_OR_", and a collection path ("media-col-default[0].media-type") as the last alternative.
KALTDM32_EXTERN_C HRESULT GetIPPPrinterAttributeValue(Kaltrix::Address* address, const wchar_t* name,
                                                      wchar_t** value);
KALTDM32_EXTERN_C void DisposeSStringBuffer(wchar_t* value);
