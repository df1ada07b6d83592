// One HTTP exchange with a device, made by Address::CreateHTTPRequest or CreateHTTPRequestEx.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>
#include <wincrypt.h>

namespace Kaltrix {

class HTTPResponse;

// Implemented by the host. The creator receives one reference and gives it back with Dispose after
// the exchange; one request object serves one exchange and is used by one thread. Statuses are 0
// for success.
//
// The order of the operations is part of the binary interface; the Reserved operations are never
// called by the library and hold the positions of those after them.
class KALTDM32_API HTTPRequest : public virtual IDisposable
{
public:
    HTTPRequest();
    HTTPRequest(const HTTPRequest& other);
    HTTPRequest& operator=(const HTTPRequest& other);
    virtual ~HTTPRequest();

    virtual void SetPath(const wchar_t* path) = 0;
    virtual void SetUserName(const wchar_t* userName) = 0;
    virtual void SetPassword(const wchar_t* password) = 0;
    // "GET" or "POST"; a request without this call is a GET.
    virtual HRESULT SetVerb(const wchar_t* verb) = 0;
    virtual void AddHeader(const wchar_t* name, const wchar_t* value) = 0;
    virtual void SetContentType(const wchar_t* contentType) = 0;
    // The whole body; the data stays valid until the response has been read.
    virtual void SetBody(const BYTE* data, DWORD length) = 0;
    // Performs the exchange. S_OK with a non-NULL response means an answer arrived (any HTTP
    // status). The response belongs to the request and lives as long as the request.
    virtual HRESULT GetResponse(HTTPResponse** response) = 0;
    // Starts a streamed body.
    virtual HRESULT BeginRequest(HANDLE event) = 0;
    // Writes one piece of a streamed body as it is; the library frames chunks itself.
    virtual HRESULT WriteData(const BYTE* data, DWORD length, HANDLE event) = 0;
    virtual void SetCertSecIgnoreFlags(DWORD flags) = 0;
    // The system error of a failed exchange, numbered as WinHTTP numbers them (12029: cannot
    // connect, 12057: revocation check failed).
    virtual DWORD GetTransportError() = 0;
    virtual HRESULT Reserved1() = 0;
    // The error of the last failed call.
    virtual DWORD GetWinErrorCode() = 0;
    virtual HRESULT Reserved2() = 0;
    // The library passes only 5: Bearer.
    virtual void SetAuthScheme(int scheme) = 0;
    virtual void SetBearerToken(const wchar_t* token) = 0;
    // Fills up to capacity warning codes of the device certificate and their number.
    virtual HRESULT GetDeviceCertificateWarnings(DWORD* warnings, DWORD capacity, DWORD* count) = 0;
    virtual HRESULT Reserved3() = 0;
    // The device's certificate chain; the caller frees it with CertFreeCertificateChain after
    // calling ReleaseDeviceCertificateChain.
    virtual HRESULT GetDeviceCertificateChainContext(PCCERT_CHAIN_CONTEXT* chain) = 0;
    virtual DWORD GetCertSecIgnoreFlags() = 0;
    virtual void ReleaseDeviceCertificateChain() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
};

} // namespace Kaltrix
