// The answer to one HTTP exchange.
#pragma once

#include "KaltExport.h"
#include <windows.h>
#include <string>

namespace Kaltrix {

// Implemented by the host; owned by its request and valid while the request lives. It carries no
// reference count and the library never releases it. Texts returned are owned by the response.
//
// The order of the operations is part of the binary interface; the Reserved operations are never
// called by the library and hold the positions of those after them.
class KALTDM32_API HTTPResponse
{
public:
    HTTPResponse();
    HTTPResponse(const HTTPResponse& other);
    HTTPResponse& operator=(const HTTPResponse& other);
    virtual ~HTTPResponse();

    // The HTTP status; 200 is success.
    virtual int GetStatusCode() = 0;
    // A header's value, "" when it is absent; never NULL.
    virtual const wchar_t* GetHeader(const wchar_t* name) = 0;
    // A parameter ("error", "error_description") of the challenge that ParseAuthChallenge read;
    // never NULL. After a 401 to a streamed Send-Document the library asks for them without calling
    // ParseAuthChallenge, so there only a host that reads the reply's Bearer challenge itself has them.
    virtual const wchar_t* GetAuthParameter(const wchar_t* name) = 0;
    // Reads the parameters of one challenge of a WWW-Authenticate value, of the given length in
    // characters: the library hands over those of the Bearer challenge, after its scheme word.
    virtual HRESULT ParseAuthChallenge(const wchar_t* challenge, DWORD length) = 0;
    virtual HRESULT Reserved1() = 0;
    virtual DWORD GetBodyLength() = 0;
    // The body, or NULL when there is none. A zero byte follows the body, so it may be read as
    // text.
    virtual const BYTE* GetBody() = 0;
    // A header's value, or NULL when it is absent.
    virtual const wchar_t* FindHeader(const std::wstring& name) = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT Reserved3() = 0;
};

} // namespace Kaltrix
