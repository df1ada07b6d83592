// The WS provider: device values from the answer to the print service's GetPrinterElements request
// on port 3910.
#pragma once

#include "Kaltrix/WSProvider.h"
#include "src/DataModel/XMLProviderObject.h"
#include <string>

namespace Kaltrix {

class WSProviderImpl : public XMLProviderObject<WSProvider>
{
public:
    static constexpr int kPort = 3910;

    // A provider with one reference for the caller, or NULL when the device's answer for its
    // DeviceService holds no wprt:DeviceId.
    static WSProvider* Create(Address* address);

    int GetPort() override;
    HRESULT GetResourcePath(const wchar_t* urn, wchar_t* buffer, DWORD bufferChars, DWORD* length) override;
    // Order of the following operations is part of the provider's interface.
    // "/" and the second-to-last ':'-separated component of the URN; E_FAIL when it has fewer than
    // two ':'.
    virtual HRESULT BuildServicePath(const wchar_t* urn, std::wstring* path);
    // A WS-Transfer Get envelope for a WS-Management resource at the device.
    virtual HRESULT BuildWSTransferGetEnvelope(const wchar_t* resourceUri, const wchar_t* path,
                                               std::string* body);
    // The GetPrinterElements request with two fresh UUIDs; the same for every URN and path. E_FAIL
    // when the address text is longer than Wire::WsEnvelope::kMaxAddressBytes in UTF-8 or no UUID
    // can be made.
    virtual HRESULT BuildGetPrinterElementsRequest(const wchar_t* urn, const wchar_t* servicePath,
                                                   std::string* body);
    // One POST of the GetPrinterElements request to the URN's service path: the URN keys the
    // document, the service answers every value of it.
    HRESULT GetContent(const wchar_t* urn, std::string* body) override;

private:
    explicit WSProviderImpl(Address* address);
    ~WSProviderImpl() override;

    // GetResourcePath without the boundary.
    HRESULT ResourcePath(const wchar_t* urn, wchar_t* buffer, DWORD bufferChars, DWORD* length);
    // The address text in UTF-8.
    std::string AddressUtf8();
};

} // namespace Kaltrix
