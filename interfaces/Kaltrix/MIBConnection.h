// SNMP access to one device, made by Address::CreateMIBConnection.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>
#include <oaidl.h>

namespace Kaltrix {

// Implemented by the host and counted through IDisposable. Results are statuses, 0 for success;
// SNMP integers come back as VT_I4 VARIANTs, which the caller then owns.
//
// The order of the operations is part of the binary interface; the Reserved operations are never
// called by the library and hold the positions of those after them.
class KALTDM32_API MIBConnection : public virtual IDisposable
{
public:
    MIBConnection();
    MIBConnection(const MIBConnection& other);
    MIBConnection& operator=(const MIBConnection& other);
    virtual ~MIBConnection();

    virtual HRESULT GetValue(const wchar_t* oid, VARIANT* value) = 0;
    // One get of count OIDs; values has room for count VARIANTs.
    virtual HRESULT GetMultipleValues(const wchar_t* const* oids, VARIANT* values, DWORD count) = 0;
    // The OID after oid, written into nextOid (room for nextOidSize characters), and its value.
    virtual HRESULT GetNextOidAndValue(const wchar_t* oid, wchar_t* nextOid, DWORD nextOidSize,
                                       VARIANT* value) = 0;
    virtual HRESULT SetValue(const wchar_t* oid, VARIANT value) = 0;
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
};

} // namespace Kaltrix
