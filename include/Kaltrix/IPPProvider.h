// The IPP print provider of one printer: attribute reads, job operations and the state of one
// streamed print job.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>
#include <oaidl.h>
#include <map>
#include <string>

namespace Win32 {
class Variant;
}

namespace Kaltrix {

class Address;
class IPPRequestBase;
class IPPResponseBase;

// Every decoded value of one reply: 8-bit attribute name to value, names in byte order, the values
// of one name in arrival order.
using IPPAttributeMap = std::multimap<std::string, Win32::Variant>;

// Handed out by the provider creation functions with one reference, which the caller gives back
// with Dispose; the last Dispose destroys the provider. The provider keeps one reference on its
// address for its life. Texts marked 8-bit are zero-terminated char texts.
//
// The order of the operations is part of the binary interface.
class KALTDM32_API IPPProvider : public IDisposable
{
protected:
    IPPProvider();

public:
    IPPProvider(const IPPProvider& other);
    IPPProvider& operator=(const IPPProvider& other);
    virtual ~IPPProvider() = 0;

    // An attribute of the printer; alternatives are joined by "_OR_".
    virtual HRESULT GetValue(const char* name, VARIANT* value, int cacheOnly) = 0;
    virtual HRESULT GetIPPValue(const char* name, int jobQuery, VARIANT* value, const char* jobUri,
                                const char* resourcePath, DWORD certFlags, int pathQuery,
                                const char* memberPath) = 0;
    virtual HRESULT PrintUri(IPPRequestBase* request, IPPResponseBase* response) = 0;
    virtual HRESULT SendURI(IPPRequestBase* request, IPPResponseBase* response) = 0;
    virtual HRESULT CreateJob(IPPRequestBase* request, IPPResponseBase* response) = 0;
    virtual HRESULT ValidateJob(IPPRequestBase* request, IPPResponseBase* response) = 0;
    // One Get-Printer-Attributes exchange with the printer at address (not the provider's own), every
    // decoded value written as a line "name = value" to "GetPrinterAttributes-Response.txt" in the
    // current directory. A 32-bit code: 0 the file is written and *filePath holds its path; 1 the
    // exchange did not take place or failed; E_FAIL no file was written (no current directory, a
    // file that cannot be opened, a NULL filePath), and *filePath is then left as it was.
    virtual HRESULT GetPrinterAttributes(Address* address, const char* resource, bool secure,
                                         const char* language, const char* requestedAttributes,
                                         DWORD certFlags, std::string* filePath) = 0;
    virtual HRESULT SendDocument(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                 int count) = 0;
    virtual HRESULT SendDocumentWrite(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                      int count) = 0;
    virtual HRESULT CancelJob(IPPRequestBase* request, IPPResponseBase* response) = 0;
    virtual HRESULT PrintJob(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data, int count,
                             bool chunked) = 0;
    virtual HRESULT PrintJobWrite(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                  int count) = 0;
    virtual HRESULT GetJobAttributes(IPPRequestBase* request, IPPResponseBase* response) = 0;
    virtual HRESULT GetJobsOnPrinter(IPPRequestBase* request, IPPResponseBase* response,
                                     bool completedJobs) = 0;
    virtual void SetWinHttpTimeOuts(DWORD first, DWORD second, DWORD third) = 0;
    virtual DWORD GetWinErrorCode() = 0;
    virtual void SetWinErrorCode(DWORD code) = 0;
    virtual void WritePrinterAttributesResponse(IPPAttributeMap* attributes, std::string* path) = 0;
    virtual HRESULT RequestAuthorization(IPPRequestBase* request, IPPResponseBase* response) = 0;
    virtual int GetExpectedAuthScheme() = 0;
    virtual int GetAuthSchemeError(wchar_t* buffer, DWORD capacity, DWORD* length) = 0;
};

// ---- Creation. Each function returns a provider holding one reference for the caller, or NULL with
// the thread's last error saying why:
//   87 (ERROR_INVALID_PARAMETER)        a URI of the wrong scheme, a NULL address or URI given to a URI
//                                       function, a URI that cannot be split
//   0x20000001                          the device accepts TCP connections on port 80 but not on 631
//   0x20000002                          the device accepts neither, or its address is no IP literal
//                                       (names are never resolved)
//   0x20000003                          an empty URI, or a path shorter than 4 characters
//   0x20000004                          a URI without a path
//   0x20000009                          a URI function's printer answered HTTP 400, 404 or 405
//   an HTTP status or transport error   the Get-Printer-Attributes exchange failed otherwise
// A NULL address or resource given to CreateIPPProvider or CreateIPPProvider2 leaves the last error
// as it was. Creation probes the device with up to two blocking TCP connects (631, then 80), except
// for a USB port name, then makes one Get-Printer-Attributes exchange through the address on the
// caller's thread, and picks the printer's own URI from its "printer-uri-supported" list: a secure
// provider only ever takes an "ipps" URI from it, else keeps the URI it built. The address's port text
// may change: the URI functions set it to the URI's port (empty when the URI has none), and a secure
// creation whose port matches no "ipps" URI of the printer's sets it to that URI's port ("631" when
// it has none).
//
// resource is an HTTP path such as "/ipp/print", or a whole "ipp://" or "ipps://" URI that is then sent
// as the printer URI. The creation is secure when the address already is; its certificate flags are
// then 0x803100 (accept a certificate outside its validity, with another name or of an unknown
// authority: printers sign their own, and hosts pin them through the certificate provider).
// language and requestedAttributes are 8-bit texts such as "en" and "all".
KALTDM32_EXTERN_C IPPProvider* CreateIPPProvider(Address* address, const char* resource);
KALTDM32_EXTERN_C IPPProvider* CreateIPPProvider2(Address* address, const char* resource,
                                                  const char* language, const char* requestedAttributes);
// From an "ipp" URI. Of the URI only the scheme, the port and the path count: the device is the one of
// the address.
KALTDM32_EXTERN_C IPPProvider* CreateIPPPrintProvider(Address* address, const wchar_t* uri);
KALTDM32_EXTERN_C IPPProvider* CreateIPPFaxProvider(Address* address, const wchar_t* uri);
// From an "ipps" URI, with the certificate-error flags that the host's requests are given.
KALTDM32_EXTERN_C IPPProvider* CreateSecureIPPPrintProvider(Address* address, const wchar_t* uri,
                                                            DWORD certFlags);
KALTDM32_EXTERN_C IPPProvider* CreateSecureIPPFaxProvider(Address* address, const wchar_t* uri,
                                                          DWORD certFlags);

} // namespace Kaltrix
