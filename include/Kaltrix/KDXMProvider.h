// The KDXM provider: device management resources on port 8080, found by resource type through the
// device's discovery tree.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IXMLProvider.h"

namespace Kaltrix {

class Address;

// GetValue takes a resource path ("/..."), or a resource type that the discovery tree
// "/DevMgmt/DiscoveryTree.xml" resolves; a type the tree does not list is requested as a path.
// The order of the operations is part of the binary interface.
class KDXMProvider : public IXMLProvider
{
public:
    // The path that the discovery tree gives for a resource type, with the buffer protocol of
    // GetValue. The tree is fetched once for the provider's life.
    virtual HRESULT GetResourceURI(const wchar_t* type, wchar_t* buffer, DWORD bufferChars, DWORD* length,
                                   ULONG lifespan) = 0;

protected:
    ~KDXMProvider() override = default;
};

} // namespace Kaltrix

// A KDXM provider for the device, with one reference for the caller (given back with Dispose), or
// NULL when address is NULL or the device's discovery tree lists no product configuration. The
// provider keeps a reference on the address while it lives.
KALTDM32_EXTERN_C Kaltrix::KDXMProvider* CreateKDXMProvider(Kaltrix::Address* address);
