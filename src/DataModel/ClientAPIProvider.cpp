// The plain functions through which hosts build data collections and run single requests.
#include "Kaltrix/ClientAPI.h"

#include "src/DataModel/Boundary.h"
#include "src/DataModel/ClientAPIProviderLog.h"
#include "src/DataModel/CoInitializeLog.h"
#include "src/DataModel/DataCollectionImpl.h"
#include "src/DataModel/RequestProcessor.h"
#include "src/Win32/ComApartment.h"

namespace Kaltrix {

TarnLogging::CLogSourceFile& ClientAPIProviderLogSource()
{
    static TarnLogging::CLogSourceFile source(TARN_WIDEN(__FILE__));
    return source;
}

} // namespace Kaltrix

CLIENTAPIPROVIDER_LOG_FILE();

HRESULT CreateDataCollectionFromFile(Kaltrix::Address* address, const wchar_t* path,
                                     Kaltrix::DataCollection** out, Kaltrix::ICacheProvider* cache)
{
    TARN_SCOPE(L"Kaltrix::CreateDataCollectionFromFile");
    return Kaltrix::Boundary::Result(
        [&] { return Kaltrix::DataCollectionImpl::CreateFromFile(address, path, out, cache); });
}

HRESULT CreateDataCollectionFromXML(Kaltrix::Address* address, const wchar_t* xml,
                                    Kaltrix::DataCollection** out, Kaltrix::ICacheProvider* cache)
{
    TARN_SCOPE(L"Kaltrix::CreateDataCollectionFromXML");
    return Kaltrix::Boundary::Result(
        [&] { return Kaltrix::DataCollectionImpl::CreateFromXML(address, xml, out, cache); });
}

HRESULT CreateDataCollectionFromDOM(Kaltrix::Address* address, IXMLDOMDocument* document,
                                    Kaltrix::DataCollection** out, Kaltrix::ICacheProvider* cache)
{
    TARN_SCOPE(L"Kaltrix::CreateDataCollectionFromDOM");
    return Kaltrix::Boundary::Result(
        [&] { return Kaltrix::DataCollectionImpl::CreateFromDOM(address, document, out, cache); });
}

HRESULT CreateDataCollectionFromDataMapSpecsCollection(Kaltrix::Address* address,
                                                       Kaltrix::DataMapSpecCollection* specs,
                                                       Kaltrix::DataCollection** out,
                                                       Kaltrix::ICacheProvider* cache)
{
    TARN_SCOPE(L"Kaltrix::CreateDataCollectionFromDataMapSpecsCollection");
    return Kaltrix::Boundary::Result(
        [&] { return Kaltrix::DataCollectionImpl::CreateFromSpecs(address, specs, out, cache); });
}

HRESULT GetValueFromSingleRequest(Kaltrix::Address* address, const wchar_t* requestXml, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::GetValueFromSingleRequest");
    return Kaltrix::Boundary::Result([&] {
        Win32::ComApartment com;
        Kaltrix::LogCoInitialize(tarnScope_, com.Result());
        Kaltrix::Requestor requestor;
        return requestor.GetValueFromSingleRequest(address, requestXml, value);
    });
}

HRESULT SetValueFromSingleRequest(Kaltrix::Address* address, const wchar_t* requestXml, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::SetValueFromSingleRequest");
    return Kaltrix::Boundary::Result([&] {
        Win32::ComApartment com;
        Kaltrix::LogCoInitialize(tarnScope_, com.Result());
        Kaltrix::Requestor requestor;
        return requestor.SetValueFromSingleRequest(address, requestXml, value);
    });
}
