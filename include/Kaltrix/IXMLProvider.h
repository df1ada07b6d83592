// A provider of device values read from XML resources that the device serves over HTTP. The data
// collections hold their provider through this interface.
#pragma once

#include "Kaltrix/IDisposable.h"
#include <windows.h>

namespace Kaltrix {

// Handed out with one reference by its creation function; the holder gives it back with Dispose.
// Used by one thread at a time. The order of the operations is part of the binary interface.
class IXMLProvider : public IDisposable
{
protected:
    // Only the object's own last Dispose destroys it.
    virtual ~IXMLProvider() = default;

public:
    // The fixed TCP port of the provider's protocol: 8080 (KDXM), 3910 (WS) or 80 (ZVKXML).
    virtual int GetPort() = 0;
    // The text that xpath selects in the document of resource; several child texts are joined by
    // ','. The document is fetched once and kept: with useCache set, a kept document younger than
    // lifespan x 0.1 s (lifespan 0: any age) is used again; without it the resource is fetched anew.
    // length receives the characters needed, terminating 0 included.
    //   S_OK           the text and its 0 are in buffer.
    //   S_FALSE        xpath selects nothing (also on a document that is not XML).
    //   E_OUTOFMEMORY  no buffer, or bufferChars is less than length (1 or more); the buffer is
    //                  untouched. With length 0 instead: memory ran out, here or in MSXML or the
    //                  host's transport; nothing was read.
    //   E_FAIL         NULL argument, no address, HTTP status other than 200, failed exchange.
    //   other          the host's or MSXML's failure, unchanged.
    virtual HRESULT GetValue(const wchar_t* resource, const wchar_t* xpath, wchar_t* buffer,
                             DWORD bufferChars, DWORD* length, BOOL useCache, ULONG lifespan) = 0;
};

} // namespace Kaltrix
