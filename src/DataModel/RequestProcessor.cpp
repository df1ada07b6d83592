#include "src/DataModel/RequestProcessor.h"

#include "Kaltrix/Address.h"
#include "Kaltrix/DataMapSpec.h"
#include "Kaltrix/DataMapSpecCollection.h"
#include "Kaltrix/MIBConnection.h"
#include "Kaltrix/OIDDataItemSpec.h"
#include "Kaltrix/XMLDataItemSpec.h"
#include "logging/Logging.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/OIDProviderImpl.h"
#include "src/DataModel/SafeDocument.h"
#include "src/DataModel/SpecsOwner.h"
#include "src/DataModel/VariantText.h"
#include "src/DataModel/WSProviderImpl.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

// The WS value is read into a fixed buffer: a longer text is a failed read, not a second request.
constexpr DWORD kWsValueChars = 256;

bool IsRequestItem(KlxDataItem* item, DataMapTypeEnum type)
{
    if (type == DataMapType_WS) {
        return dynamic_cast<XMLDataItemSpec*>(item) != nullptr;
    }
    return type == DataMapType_OID && dynamic_cast<OIDDataItemSpec*>(item) != nullptr;
}

} // namespace

Requestor::Requestor()
{
    TARN_SCOPE(L"Kaltrix::Requestor::Requestor");
}

Requestor::~Requestor()
{
    TARN_SCOPE(L"Kaltrix::Requestor::~Requestor");
}

HRESULT Requestor::GetValueFromSingleRequest(Address* address, const wchar_t* requestXml, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::Requestor::GetValueFromSingleRequest");
    return Run(address, requestXml, value, false);
}

HRESULT Requestor::SetValueFromSingleRequest(Address* address, const wchar_t* requestXml, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::Requestor::SetValueFromSingleRequest");
    return Run(address, requestXml, value, true);
}

HRESULT Requestor::Run(Address* address, const wchar_t* requestXml, VARIANT* value, bool refuseEmpty)
{
    HRESULT hr = S_FALSE;
    if (!address || !requestXml || !value || (refuseEmpty && value->vt == VT_EMPTY)) {
        error = RequestorErrorInvalidArguments;
    } else {
        hr = CreateFromXML(address, requestXml, value);
    }
    return error != RequestorErrorNone ? static_cast<HRESULT>(error) : hr;
}

HRESULT Requestor::CreateFromXML(Address* address, const wchar_t* requestXml, VARIANT* value)
{
    Win32::ComPtr<IXMLDOMDocument> document;
    if (const HRESULT hr = SafeDocument::Create(&document); FAILED(hr)) {
        return hr;
    }
    const Win32::Bstr text = VariantText::NewBstr(requestXml);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT hr = document->loadXML(text.Get(), &loaded);
    if (FAILED(hr) || loaded != VARIANT_TRUE) {
        error = RequestorErrorRequestNotLoaded;
        return hr;
    }
    return CreateFromDOM(address, document.Get(), value);
}

HRESULT Requestor::CreateFromDOM(Address* address, IXMLDOMDocument* document, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::Requestor::CreateFromDOM");
    if (!document) {
        return S_FALSE;
    }
    const Win32::Bstr pattern = VariantText::NewBstr(L"DataMaps");
    Win32::ComPtr<IXMLDOMNode> dataMaps;
    const HRESULT hr = document->selectSingleNode(pattern.Get(), dataMaps.Put());
    if (FAILED(hr) || !dataMaps) {
        error = RequestorErrorNoDataMaps;
        return hr;
    }
    const SpecsOwner specs = ReadSpecs(dataMaps.Get());
    return GetValueOrSetValueFromDataMapSpecsColl(address, *specs, value);
}

HRESULT Requestor::GetValueOrSetValueFromDataMapSpecsColl(Address* address, DataMapSpecCollection& specs,
                                                          VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::Requestor::GetValueOrSetValueFromDataMapSpecsColl");
    // A DataMaps element without a map has no first map to use.
    DataMapSpec* dataMap = specs.GetDataMapSpec(0);
    if (!dataMap) {
        error = RequestorErrorNoDataMaps;
        return S_FALSE;
    }
    const bool write = value->vt != VT_EMPTY;
    switch (dataMap->GetDataMapType()) {
    case DataMapType_WS:
        if (write) {
            error = RequestorErrorSetNotSupported;
            return S_FALSE;
        }
        return GetWSValue(address, *dataMap, value);
    case DataMapType_OID:
        return write ? SetOIDValue(address, *dataMap, value) : GetOIDValue(address, *dataMap, value);
    default:
        error = RequestorErrorUnsupportedProtocol;
        return S_FALSE;
    }
}

std::wstring Requestor::GetRequestItemName(DataMapSpec& dataMap)
{
    const DataMapTypeEnum type = dataMap.GetDataMapType();
    std::wstring name;
    dataMap.Begin();
    while (KlxDataItem* item = dataMap.GetNextDataItemSpec()) {
        if (IsRequestItem(item, type)) {
            name = item->GetName() ? item->GetName() : L"";
        }
    }
    if (name.empty()) {
        error = RequestorErrorNoItemName;
    }
    return name;
}

HRESULT Requestor::GetWSValue(Address* address, DataMapSpec& dataMap, VARIANT* value)
{
    auto provider = TarnUtils::CDisposableRef<WSProvider>::Adopt(WSProviderImpl::Create(address));
    if (!provider) {
        error = RequestorErrorWSProviderFailed;
    }
    auto* item = dynamic_cast<XMLDataItemSpec*>(dataMap.GetDataItemSpec(GetRequestItemName(dataMap)));
    if (!item) {
        error = RequestorErrorWSItemIncomplete;
        return S_FALSE;
    }
    if (!provider) {
        return S_FALSE;
    }
    if (!item->GetUri() || !item->GetXPath()) {
        error = RequestorErrorWSItemIncomplete;
        return E_FAIL;
    }
    if (!*item->GetUri() || !*item->GetXPath()) {
        return S_FALSE;
    }
    wchar_t buffer[kWsValueChars] = {};
    DWORD length = 0;
    const HRESULT read =
        provider->GetValue(item->GetUri(), item->GetXPath(), buffer, kWsValueChars, &length, FALSE, 0);
    const HRESULT hr = Boundary::Raised(read, length);
    if (hr != S_OK) {
        error = RequestorErrorWSGetFailed;
        return hr;
    }
    *value = VariantText::Of(buffer).Detach();
    return hr;
}

HRESULT Requestor::GetOIDValue(Address* address, DataMapSpec& dataMap, VARIANT* value)
{
    auto provider = TarnUtils::CDisposableRef<OIDProviderImpl>::Adopt(OIDProviderImpl::Create(address));
    if (!provider) {
        error = RequestorErrorOIDProviderFailed;
    }
    auto* item = dynamic_cast<OIDDataItemSpec*>(dataMap.GetDataItemSpec(GetRequestItemName(dataMap)));
    if (!item) {
        error = RequestorErrorOIDItemIncomplete;
        return S_FALSE;
    }
    if (!provider) {
        return S_FALSE;
    }
    if (!item->GetOid()) {
        error = RequestorErrorOIDItemIncomplete;
        return E_FAIL;
    }
    Win32::Variant read;
    const HRESULT hr = provider->Read(item->GetOid(), read.Put());
    if (hr != S_OK) {
        error = RequestorErrorOIDGetFailed;
        return hr;
    }
    *value = read.Detach();
    return hr;
}

// A write goes straight to the MIB connection: no provider and no probe.
HRESULT Requestor::SetOIDValue(Address* address, DataMapSpec& dataMap, VARIANT* value)
{
    auto* item = dynamic_cast<OIDDataItemSpec*>(dataMap.GetDataItemSpec(GetRequestItemName(dataMap)));
    if (!item) {
        error = RequestorErrorOIDItemIncomplete;
        return S_FALSE;
    }
    if (!item->GetOid()) {
        error = RequestorErrorOIDItemIncomplete;
        return E_FAIL;
    }
    // Adopted whatever the result, so that a connection handed out with a failure goes back too.
    TarnUtils::CDisposableRef<MIBConnection> connection;
    if (address->CreateMIBConnection(connection.Put()) != S_OK || !connection) {
        return S_FALSE;
    }
    if (value->vt != VT_INT) {
        error = RequestorErrorSetValueNotInteger;
        return S_FALSE;
    }
    VARIANT integer;
    VariantInit(&integer);
    integer.vt = VT_INT;
    integer.intVal = value->intVal;
    const HRESULT hr = connection->SetValue(item->GetOid(), integer);
    if (hr != S_OK) {
        error = RequestorErrorOIDSetFailed;
    }
    return hr;
}

} // namespace Kaltrix
