// SNMP v2c get, multi-get, get-next and set over UDP.
#pragma once

#include <winsock2.h>

#include "Counted.h"
#include "Kaltrix/MIBConnection.h"
#include "NetAddress.h"
#include "SnmpMessage.h"
#include <string>

namespace KaltHost {

// The results beside S_OK.
namespace SnmpResult {
inline const HRESULT kNoSuchName = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);   // noSuchObject, noSuchInstance
inline const HRESULT kEndOfMib = HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS); // endOfMibView
inline const HRESULT kTimedOut = HRESULT_FROM_WIN32(WSAETIMEDOUT);        // no answer after the retries
inline const HRESULT kMalformed = HRESULT_FROM_WIN32(ERROR_INVALID_DATA); // an answer that is not SNMP
inline const HRESULT kBadOid = E_INVALIDARG;                              // an OID that is not dotted decimal
// The agent's error-status (RFC 3416: 2 noSuchName, 6 noAccess, 17 notWritable, ...).
inline HRESULT ErrorStatus(long status)
{
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x5000 + (status & 0xFF));
}
} // namespace SnmpResult

// Made by NetAddress with one reference; used by one thread at a time. Values come back as VARIANTs
// that the caller owns: INTEGER as VT_I4, Counter32, Gauge32 and TimeTicks as VT_UI4, Counter64 as
// VT_UI8, OCTET STRING as VT_BSTR (UTF-8, or the ANSI code page when it is not UTF-8), OBJECT
// IDENTIFIER and IpAddress as dotted VT_BSTR texts.
class SnmpConnection final : public Counted<Kaltrix::MIBConnection>
{
public:
    static HRESULT Open(const std::wstring& address, const SnmpSettings& settings,
                        Kaltrix::MIBConnection** connection);

    HRESULT GetValue(const wchar_t* oid, VARIANT* value) override;
    // A value that the agent does not hold comes back VT_EMPTY; the call still succeeds.
    HRESULT GetMultipleValues(const wchar_t* const* oids, VARIANT* values, DWORD count) override;
    // E_OUTOFMEMORY, with nothing written, when the next OID does not fit nextOidSize characters.
    HRESULT GetNextOidAndValue(const wchar_t* oid, wchar_t* nextOid, DWORD nextOidSize,
                               VARIANT* value) override;
    // Integers (VT_I1 to VT_UI4, VT_INT, VT_UINT) go as INTEGER, VT_BSTR as UTF-8 OCTET STRING.
    HRESULT SetValue(const wchar_t* oid, VARIANT value) override;

private:
    SnmpConnection(SOCKET socket, const SnmpSettings& settings);
    ~SnmpConnection() override;
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }

    HRESULT Exchange(Snmp::PduType type, const std::vector<std::pair<std::wstring, std::string>>& bindings,
                     Snmp::Response* response);
    HRESULT Await(std::int32_t requestId, Snmp::Response* response);

    const SOCKET socket_;
    const SnmpSettings settings_;
    std::int32_t nextRequestId_;
};

} // namespace KaltHost
