// The KDXM provider: device management resources on port 8080, found through the discovery tree.
#pragma once

#include "Kaltrix/KDXMProvider.h"
#include "src/DataModel/XMLProviderObject.h"
#include <string>

namespace Kaltrix {

class KDXMProviderImpl : public XMLProviderObject<KDXMProvider>
{
public:
    static constexpr int kPort = 8080;

    // A provider with one reference for the caller, or NULL when address is NULL or the discovery
    // tree lists no product configuration resource.
    static KDXMProvider* Create(Address* address);

    int GetPort() override;
    // A resource that is neither empty nor a path ("/...") is a type, resolved through the
    // discovery tree; a type the tree does not list is requested as it stands.
    HRESULT SelectValue(const wchar_t* resource, const wchar_t* xpath, wchar_t* buffer, DWORD bufferChars,
                        DWORD* length, BOOL useCache, ULONG lifespan) override;
    HRESULT GetResourceURI(const wchar_t* type, wchar_t* buffer, DWORD bufferChars, DWORD* length,
                           ULONG lifespan) override;

private:
    explicit KDXMProviderImpl(Address* address);
    ~KDXMProviderImpl() override;

    // The selection of the resource path that the tree lists for a type.
    static std::wstring DiscoveryExpression(const wchar_t* type);
    // GetResourceURI without the boundary.
    HRESULT ResourceUri(const wchar_t* type, wchar_t* buffer, DWORD bufferChars, DWORD* length,
                        ULONG lifespan);
    // The path of a resource type, or the type itself when the tree does not resolve it.
    std::wstring ResolvePath(const wchar_t* type);
};

} // namespace Kaltrix
