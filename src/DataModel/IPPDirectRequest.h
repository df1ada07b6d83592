// A request object that carries a whole Print-Job to a device by a way of the caller's own, beside
// the host's HTTP requests. Only IPPOperations' second SendIPPRequest takes one.
#pragma once

#include <windows.h>

namespace Kaltrix {

// Implemented by the caller, who owns it. Texts and the body are borrowed until Send returns.
class IPPDirectRequest
{
public:
    virtual ~IPPDirectRequest() = default;
    virtual void SetVerb(const wchar_t* verb) = 0;
    virtual void SetPath(const wchar_t* path) = 0;
    virtual void SetContentType(const wchar_t* contentType) = 0;
    // The device's address text, as Address::GetAddress gives it.
    virtual void SetHostAddress(const wchar_t* address) = 0;
    virtual void SetUserName(const wchar_t* userName) = 0;
    virtual void SetPassword(const wchar_t* password) = 0;
    virtual void SetBody(const BYTE* data, DWORD length) = 0;
    virtual void SetOption(DWORD option) = 0;
    // Sends what was set. S_OK, or the failure.
    virtual HRESULT Send() = 0;
};

} // namespace Kaltrix
