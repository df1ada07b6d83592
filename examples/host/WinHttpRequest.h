// One HTTP or HTTPS exchange through WinHTTP: a whole body, or a streamed one written piece by piece.
#pragma once

#include "Counted.h"
#include "Kaltrix/TarnHTTPRequestEx.h"
#include "WinHttpResponse.h"
#include <windows.h>
#include <winhttp.h>
#include <wincrypt.h>
#include <string>
#include <vector>

namespace KaltHost {

class NetAddress;

// Made by NetAddress with one reference; used by one thread. Calls run synchronously: a WriteData
// returns once its piece is sent, so the events of BeginRequest and WriteData are not needed.
// Failed calls answer HRESULT_FROM_WIN32 of the WinHTTP error, which GetTransportError and
// GetWinErrorCode then give.
class WinHttpRequest final : public Counted<Kaltrix::TarnHTTPRequestEx>
{
public:
    WinHttpRequest(NetAddress* address, INTERNET_PORT port, bool secure);

    void SetPath(const wchar_t* path) override;
    void SetUserName(const wchar_t* userName) override;
    void SetPassword(const wchar_t* password) override;
    HRESULT SetVerb(const wchar_t* verb) override;
    void AddHeader(const wchar_t* name, const wchar_t* value) override;
    void SetContentType(const wchar_t* contentType) override;
    void SetBody(const BYTE* data, DWORD length) override;
    HRESULT GetResponse(Kaltrix::HTTPResponse** response) override;
    HRESULT BeginRequest(HANDLE event) override;
    HRESULT WriteData(const BYTE* data, DWORD length, HANDLE event) override;
    HRESULT SendRequestData(const BYTE* data, DWORD length) override;
    void SetCertSecIgnoreFlags(DWORD flags) override { ignoreFlags_ = flags; }
    DWORD GetCertSecIgnoreFlags() override { return ignoreFlags_; }
    DWORD GetTransportError() override { return error_; }
    DWORD GetWinErrorCode() override { return error_; }
    void SetAuthScheme(int scheme) override { scheme_ = scheme; }
    void SetBearerToken(const wchar_t* token) override { token_ = token ? token : L""; }
    // The warnings are the error bits of the chain's trust status (CERT_TRUST_IS_NOT_TIME_VALID,
    // CERT_TRUST_IS_UNTRUSTED_ROOT, ...), one bit to a code.
    HRESULT GetDeviceCertificateWarnings(DWORD* warnings, DWORD capacity, DWORD* count) override;
    HRESULT GetDeviceCertificateChainContext(PCCERT_CHAIN_CONTEXT* chain) override;
    void ReleaseDeviceCertificateChain() override;

private:
    enum class State
    {
        Fresh,     // nothing sent
        Streaming, // the headers are out, body pieces follow
        Sent,      // the whole request is out
        Answered,  // the response is in
        Failed,
    };

    ~WinHttpRequest() override;
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }

    HRESULT Open(bool secure, DWORD ignoreFlags);
    HRESULT Send(const BYTE* data, DWORD length, DWORD totalLength);
    HRESULT Receive();
    bool RetryWithCredentials();
    HRESULT Fail();
    // The device's certificate, from an exchange of its own when none has been made yet.
    HRESULT FetchCertificate();

    NetAddress* const address_; // one reference held
    const INTERNET_PORT port_;
    const bool secure_;
    State state_ = State::Fresh;
    bool streamed_ = false;
    std::wstring path_ = L"/";
    std::wstring verb_ = L"GET";
    std::wstring userName_;
    std::wstring password_;
    std::wstring headers_; // "Name: value\r\n" lines
    const BYTE* body_ = nullptr;
    DWORD bodyLength_ = 0;
    DWORD ignoreFlags_ = 0;
    int scheme_ = 0;
    std::wstring token_;
    DWORD error_ = 0;
    HINTERNET connection_ = nullptr;
    HINTERNET request_ = nullptr;
    PCCERT_CONTEXT certificate_ = nullptr;
    WinHttpResponse response_;
};

} // namespace KaltHost
