// One device, as the host reaches it. The library obtains its HTTP requests and MIB connections
// from it and never performs device I/O of its own (apart from a TCP reachability probe).
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>

// winspool.h defines SetPort as a macro; the member keeps its own name whatever came first.
#pragma push_macro("SetPort")
#undef SetPort

namespace Kaltrix {

class HTTPRequest;
class MIBConnection;

// Implemented by the host and counted through IDisposable. The library keeps a reference while a
// print provider or a device XML provider uses the address; other users borrow it, so the host
// keeps it alive while they live. The print provider's two polling threads call GetAddress,
// GetPort, IsSecure, SetSecure and CreateHTTPRequestEx concurrently with each other and with the
// caller's thread, so these must accept calls from several threads at once.
//
// The order of the operations is part of the binary interface; the Reserved operations are never
// called by the library and hold the positions of those after them.
class KALTDM32_API Address : public virtual IDisposable
{
public:
    Address();
    Address(const Address& other);
    Address& operator=(const Address& other);

protected:
    // First in the table, as in every host interface. The library never destroys an address.
    virtual ~Address();

public:
    // The device's address: an IPv4 or IPv6 literal, or a USB port name ("USB" and three digits).
    // Never NULL; owned by the address.
    virtual const wchar_t* GetAddress() = 0;
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    // A new request to the given port. S_OK with a non-NULL object: the caller holds one reference
    // and gives it back with Dispose.
    virtual HRESULT CreateHTTPRequest(HTTPRequest** request, int port) = 0;
    // As CreateHTTPRequest; streamed printing needs the object to be a TarnHTTPRequestEx.
    virtual HRESULT CreateHTTPRequestEx(HTTPRequest** request, int port) = 0;
    // A new SNMP connection; S_OK with one reference for the caller.
    virtual HRESULT CreateMIBConnection(MIBConnection** connection) = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    // Stores the decimal port text that later GetPort calls return.
    virtual void SetPort(const wchar_t* port) = 0;
    // The decimal port text; may be empty, never NULL.
    virtual const wchar_t* GetPort() = 0;
    // Makes the following requests use TLS.
    virtual void SetSecure(bool secure) = 0;
    virtual bool IsSecure() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;

private:
    unsigned char reserved_; // copied with the object; the library never reads it
};

} // namespace Kaltrix

#pragma pop_macro("SetPort")
