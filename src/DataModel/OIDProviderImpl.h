// The one implementation of OIDProvider: the host's MIB connection of one device, proved at
// creation to answer SNMP.
#pragma once

#include "Kaltrix/MIBConnection.h"
#include "Kaltrix/OIDProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"

namespace Kaltrix {

class OIDProviderImpl : public TarnUtils::CCountedObject<OIDProvider>
{
public:
    // A provider holding one reference, or NULL: see CreateOIDProvider.
    static OIDProviderImpl* Create(Address* address);

    // The operations run their bodies below through the boundary: memory running out gives
    // E_OUTOFMEMORY, which a host's MIB connection may also answer.
    HRESULT GetValue(const wchar_t* oid, VARIANT* value) override;
    HRESULT GetNextOidAndValue(const wchar_t* oid, wchar_t* nextOid, DWORD nextOidSize,
                               VARIANT* value) override;
    HRESULT GetMultipleValues(const wchar_t** oids, VARIANT* values, DWORD count) override;

    // The same without the boundary, for the library's own reads, which judge the host's results:
    // memory running out is raised.
    HRESULT Read(const wchar_t* oid, VARIANT* value);
    HRESULT ReadNext(const wchar_t* oid, wchar_t* nextOid, DWORD nextOidSize, VARIANT* value);
    HRESULT ReadMultiple(const wchar_t** oids, VARIANT* values, DWORD count);

private:
    // Takes a reference of its own on the connection.
    explicit OIDProviderImpl(MIBConnection* connection);
    ~OIDProviderImpl() override;

    // True when the device answers the probe OID with S_OK and a value whose text is not empty.
    static bool Probe(MIBConnection& connection);
    // The set that follows a read of "READ;SET": SET becomes the integer 1.
    HRESULT SetToOne(const wchar_t* oid);

    TarnUtils::CDisposableRef<MIBConnection> mibConnection;
};

} // namespace Kaltrix
