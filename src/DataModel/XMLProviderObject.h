// The counting forwarders of the device XML providers, written once: a provider holds its handed-out
// interface and the XMLProvider part, two IXMLProvider parts that share one count.
#pragma once

#include "src/DataModel/XMLProvider.h"

namespace Kaltrix {

// Interface: KDXMProvider, WSProvider or ZVKXMLProvider. Each slot below overrides the slot of the
// same name in both IXMLProvider parts and in the utility library's IDisposable.
template <class Interface> class XMLProviderObject : public Interface, public XMLProvider
{
public:
    long AddRef() final { return AddRefImpl(); }
    long AddRefAlias() final { return AddRefImpl(); }
    long Dispose() final { return DisposeImpl(); }
    long DisposeAlias() final { return DisposeImpl(); }

    // Both parts answer with SelectValue through the boundary.
    HRESULT GetValue(const wchar_t* resource, const wchar_t* xpath, wchar_t* buffer, DWORD bufferChars,
                     DWORD* length, BOOL useCache, ULONG lifespan) final
    {
        return Guarded(length, [&] {
            return SelectValue(resource, xpath, buffer, bufferChars, length, useCache, lifespan);
        });
    }

protected:
    XMLProviderObject(Address* address, int port) : XMLProvider(address, port) {}
    ~XMLProviderObject() override = default;
};

} // namespace Kaltrix
