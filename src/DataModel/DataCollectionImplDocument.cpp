// Data collections from a data-map document: a file or a text loaded into an MSXML document, or a
// document that the caller loaded.
#include "src/DataModel/DataCollectionImpl.h"

#include "Kaltrix/ClientAPI.h"
#include "Kaltrix/DataMapSpecCollection.h"
#include "logging/Logging.h"
#include "src/DataModel/SharedLogSource.h"
#include "src/DataModel/CoInitializeLog.h"
#include "src/DataModel/SafeDocument.h"
#include "src/DataModel/SpecsOwner.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/ComApartment.h"

DATA_MODEL_SHARED_LOG_FILE(DataCollectionImpl);

namespace Kaltrix {

namespace {

// The result of a load: its own failure, or S_FALSE when it did not report success (a source that
// cannot be read or parsed); S_OK only with a loaded document.
HRESULT LoadResult(HRESULT hr, VARIANT_BOOL loaded)
{
    if (FAILED(hr) || loaded == VARIANT_TRUE) {
        return hr;
    }
    return hr == S_OK ? S_FALSE : hr;
}

} // namespace

HRESULT DataCollectionImpl::CreateFromFile(Address* address, const wchar_t* path, DataCollection** out,
                                           ICacheProvider* cache)
{
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::CreateFromFile");
    Win32::ComApartment com;
    LogCoInitialize(tarnScope_, com.Result());
    if (!path) {
        return E_FAIL;
    }
    Win32::ComPtr<IXMLDOMDocument> document;
    if (const HRESULT hr = SafeDocument::Create(&document); FAILED(hr)) {
        return hr;
    }
    Win32::Bstr source(path);
    if (!source.Get()) {
        return E_OUTOFMEMORY;
    }
    VARIANT location;
    VariantInit(&location);
    location.vt = VT_BSTR;
    location.bstrVal = source.Get(); // borrowed: source frees it
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT hr = document->load(location, &loaded);
    if (LoadResult(hr, loaded) != S_OK) {
        return LoadResult(hr, loaded);
    }
    return CreateFromDOM(address, document.Get(), out, cache);
}

HRESULT DataCollectionImpl::CreateFromXML(Address* address, const wchar_t* xml, DataCollection** out,
                                          ICacheProvider* cache)
{
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::CreateFromXML");
    Win32::ComApartment com;
    if (!xml) {
        return E_FAIL;
    }
    Win32::ComPtr<IXMLDOMDocument> document;
    if (const HRESULT hr = SafeDocument::Create(&document); FAILED(hr)) {
        return hr;
    }
    Win32::Bstr text(xml);
    if (!text.Get()) {
        return E_OUTOFMEMORY;
    }
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT hr = document->loadXML(text.Get(), &loaded);
    if (LoadResult(hr, loaded) != S_OK) {
        return LoadResult(hr, loaded);
    }
    return CreateFromDOM(address, document.Get(), out, cache);
}

HRESULT DataCollectionImpl::CreateFromDOM(Address* address, IXMLDOMDocument* document, DataCollection** out,
                                          ICacheProvider* cache)
{
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::CreateFromDOM");
    if (!document) {
        return E_FAIL;
    }
    Win32::Bstr pattern(L"DataMaps");
    Win32::ComPtr<IXMLDOMNode> dataMaps;
    const HRESULT hr =
        pattern.Get() ? document->selectSingleNode(pattern.Get(), dataMaps.Put()) : E_OUTOFMEMORY;
    if (FAILED(hr)) {
        return hr;
    }
    if (!dataMaps) {
        return S_FALSE;
    }
    // The maps live on in the collection that uses them; the list goes when the creation ends.
    const SpecsOwner specs = ReadSpecs(dataMaps.Get());
    return CreateDataCollectionFromDataMapSpecsCollection(address, specs.get(), out, cache);
}

} // namespace Kaltrix
