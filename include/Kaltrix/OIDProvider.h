// SNMP reads of one device through the host's MIB connection.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>
#include <oaidl.h>

namespace Kaltrix {

class Address;

// Handed out by CreateOIDProvider with one reference, which the caller gives back with Dispose.
// The provider holds one reference on the device's MIB connection for its life and keeps no SNMP
// state of its own: every read goes straight to the host, on the caller's thread, without a lock.
// Results are the host's HRESULTs; VARIANTs that a read fills belong to the caller, who passes
// them empty. When memory runs out in the provider itself, an operation returns E_OUTOFMEMORY, as a
// host may; no exception leaves it.
//
// The order of the operations is part of the binary interface.
class OIDProvider : public IDisposable
{
public:
    OIDProvider();
    virtual ~OIDProvider();

    // Reads oid into value. The text "READ;SET" reads READ and then sets SET (everything after the
    // first ';') to the integer 1; the set is made whether the read succeeded or not. The result is
    // the read's failure when the read failed, else the set's result; with no text before the ';',
    // the set's result. Without ';', or with nothing after it, only the read is made.
    // E_FAIL for a NULL argument.
    virtual HRESULT GetValue(const wchar_t* oid, VARIANT* value) = 0;
    // The OID after oid, written into nextOid (room for nextOidSize characters, its terminator
    // included), and its value. A host answers E_OUTOFMEMORY when the next OID does not fit.
    // E_FAIL for a NULL or zero argument.
    virtual HRESULT GetNextOidAndValue(const wchar_t* oid, wchar_t* nextOid, DWORD nextOidSize,
                                       VARIANT* value) = 0;
    // One get of count OIDs into values, one VARIANT per OID. E_FAIL for a NULL or zero argument.
    virtual HRESULT GetMultipleValues(const wchar_t** oids, VARIANT* values, DWORD count) = 0;
};

// A provider for the device, holding one reference, or NULL (with no last error set) when address
// is NULL, the address gives no MIB connection, or the device's first host-resources device
// description (1.3.6.1.2.1.25.3.2.1.3.1) does not come back as a non-empty text. No reference on
// the address is kept.
KALTDM32_EXTERN_C OIDProvider* CreateOIDProvider(Address* address);

} // namespace Kaltrix
