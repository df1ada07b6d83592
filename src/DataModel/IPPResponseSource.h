// The smallest source of a reply body: what IPPOperations::ParseIPPResponse needs besides an HTTP
// response. The body stays valid while the source lives.
#pragma once

#include <windows.h>

namespace Kaltrix {

class IPPResponseSource
{
public:
    virtual ~IPPResponseSource() = default;
    virtual DWORD GetBodyLength() = 0;
    // The body, or NULL when there is none.
    virtual const BYTE* GetBody() = 0;
};

} // namespace Kaltrix
