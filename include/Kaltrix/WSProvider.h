// The WS provider: device values from the answer to one web-service GetPrinterElements request on
// port 3910.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IXMLProvider.h"

namespace Kaltrix {

class Address;

// GetValue takes a service URN as its resource, such as
// "urn:vendral:imaging:con:service:device:DeviceService"; its second-to-last component names the
// service path ("/device"). Every URN is read from the same request, sent once per URN while its
// document is kept, with the user name "guest" and no password. The order of the operations is
// part of the binary interface.
class WSProvider : public IXMLProvider
{
public:
    // The service path of a URN, with the buffer protocol of GetValue: length is set to 0, then to
    // the path's length + 1. E_FAIL for a NULL URN or one with fewer than two ':'.
    virtual HRESULT GetResourcePath(const wchar_t* urn, wchar_t* buffer, DWORD bufferChars,
                                    DWORD* length) = 0;

protected:
    ~WSProvider() override = default;
};

} // namespace Kaltrix

// A WS provider for the device, with one reference for the caller (given back with Dispose), or
// NULL when address is NULL or the device's answer holds no wprt:DeviceId. The provider keeps a
// reference on the address while it lives. An address text longer than 867 bytes in UTF-8 is never
// sent: every value then fails with E_FAIL.
KALTDM32_EXTERN_C Kaltrix::WSProvider* CreateWSProvider(Kaltrix::Address* address);
