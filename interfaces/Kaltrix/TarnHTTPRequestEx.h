// An HTTP request that can also send a whole body that is not chunked: what streamed printing
// needs.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/HTTPRequest.h"

namespace Kaltrix {

// A host derives the requests that Address::CreateHTTPRequestEx makes from this class. The library
// finds it by dynamic_cast from HTTPRequest; a streamed print job fails at once without it.
//
// The order of the operations is part of the binary interface: SendRequestData follows those of
// HTTPRequest.
class KALTDM32_API TarnHTTPRequestEx : public HTTPRequest
{
public:
    TarnHTTPRequestEx();
    TarnHTTPRequestEx(const TarnHTTPRequestEx& other);
    TarnHTTPRequestEx& operator=(const TarnHTTPRequestEx& other);
    ~TarnHTTPRequestEx() override;

    // Sends a whole body, not chunked.
    virtual HRESULT SendRequestData(const BYTE* data, DWORD length) = 0;
};

} // namespace Kaltrix
