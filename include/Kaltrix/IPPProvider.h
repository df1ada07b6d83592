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
    // A 32-bit code: 0 success, 1 the exchange failed, E_FAIL no current directory.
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

} // namespace Kaltrix
