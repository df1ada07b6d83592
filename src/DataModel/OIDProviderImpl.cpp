#include "src/DataModel/OIDProviderImpl.h"

#include "Kaltrix/Address.h"
#include "logging/Logging.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/DeviceOids.h"
#include "src/Win32/Variant.h"
#include <string>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

OIDProvider* CreateOIDProvider(Address* address)
{
    TARN_SCOPE(L"Kaltrix::CreateOIDProvider");
    return Boundary::Object([&] { return OIDProviderImpl::Create(address); });
}

OIDProviderImpl* OIDProviderImpl::Create(Address* address)
{
    TARN_SCOPE(L"Kaltrix::OIDProviderImpl::Create");
    if (!address) {
        return nullptr;
    }
    // Adopted whatever the result, so that a connection handed out with a failure goes back too.
    TarnUtils::CDisposableRef<MIBConnection> connection;
    const HRESULT hr = address->CreateMIBConnection(connection.Put());
    if (hr != S_OK || !connection || !Probe(*connection.Get())) {
        return nullptr;
    }
    auto* provider = new OIDProviderImpl(connection.Get());
    provider->AddRef();
    return provider;
}

// A probe answer that cannot be taken as text is a failed probe, not an error of the caller.
bool OIDProviderImpl::Probe(MIBConnection& connection)
{
    Win32::Variant answer;
    if (connection.GetValue(DeviceOids::kProbe, answer.Put()) != S_OK) {
        return false;
    }
    Win32::Variant text;
    if (FAILED(VariantChangeType(text.Put(), answer.Get(), 0, VT_BSTR))) {
        return false;
    }
    return text->bstrVal && SysStringLen(text->bstrVal) > 0;
}

OIDProviderImpl::OIDProviderImpl(MIBConnection* connection)
    : mibConnection(TarnUtils::CDisposableRef<MIBConnection>::Share(connection))
{
    TARN_SCOPE(L"Kaltrix::OIDProviderImpl::OIDProviderImpl");
}

OIDProviderImpl::~OIDProviderImpl()
{
    TARN_SCOPE(L"Kaltrix::OIDProviderImpl::~OIDProviderImpl");
    mibConnection.Reset();
}

HRESULT OIDProviderImpl::GetValue(const wchar_t* oid, VARIANT* value)
{
    return Boundary::Result([&] { return Read(oid, value); });
}

HRESULT OIDProviderImpl::GetNextOidAndValue(const wchar_t* oid, wchar_t* nextOid, DWORD nextOidSize,
                                            VARIANT* value)
{
    return Boundary::Result([&] { return ReadNext(oid, nextOid, nextOidSize, value); });
}

HRESULT OIDProviderImpl::GetMultipleValues(const wchar_t** oids, VARIANT* values, DWORD count)
{
    return Boundary::Result([&] { return ReadMultiple(oids, values, count); });
}

HRESULT OIDProviderImpl::Read(const wchar_t* oid, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::OIDProviderImpl::GetValue");
    if (!oid || !value) {
        return E_FAIL;
    }
    const std::wstring text = oid;
    const auto cut = text.find(L';');
    const std::wstring readOid = text.substr(0, cut);
    const HRESULT read = mibConnection->GetValue(readOid.c_str(), value);
    if (cut == std::wstring::npos || cut + 1 == text.size()) {
        return read;
    }
    const HRESULT set = SetToOne(text.c_str() + cut + 1);
    // A set that succeeds after a failed read must not make the read look successful.
    return (FAILED(read) && !readOid.empty()) ? read : set;
}

HRESULT OIDProviderImpl::SetToOne(const wchar_t* oid)
{
    Win32::Variant one;
    one->vt = VT_INT;
    one->intVal = 1;
    return mibConnection->SetValue(oid, *one.Get());
}

HRESULT OIDProviderImpl::ReadNext(const wchar_t* oid, wchar_t* nextOid, DWORD nextOidSize, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::OIDProviderImpl::GetNextOidAndValue");
    if (!oid || !nextOid || nextOidSize == 0 || !value) {
        return E_FAIL;
    }
    return mibConnection->GetNextOidAndValue(oid, nextOid, nextOidSize, value);
}

HRESULT OIDProviderImpl::ReadMultiple(const wchar_t** oids, VARIANT* values, DWORD count)
{
    TARN_SCOPE(L"Kaltrix::OIDProviderImpl::GetMultipleValues");
    if (!oids || !values || count == 0) {
        return E_FAIL;
    }
    return mibConnection->GetMultipleValues(oids, values, count);
}

} // namespace Kaltrix
