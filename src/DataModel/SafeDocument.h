// The one place where the library makes MSXML documents: for the data-map documents that callers
// pass in, for single requests and for what devices answer.
#pragma once

#include "src/Win32/Bstr.h"
#include "src/Win32/ComPtr.h"
#include <msxml.h>

namespace Kaltrix::SafeDocument {

// MSXML 3.0's DOMDocument.
inline const CLSID kDomDocument30 = {
    0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};

// A new MSXML 3.0 document that loads synchronously and neither resolves external entities nor
// validates: a document's DTD must not make the host read local files or other URLs, and a load must
// be complete when it returns. The creation's or a setting's failure is returned unchanged.
inline HRESULT Create(Win32::ComPtr<IXMLDOMDocument>* document)
{
    HRESULT hr = CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                  reinterpret_cast<void**>(document->Put()));
    if (SUCCEEDED(hr) && !*document) {
        hr = E_FAIL;
    }
    if (SUCCEEDED(hr)) {
        hr = (*document)->put_async(VARIANT_FALSE);
    }
    if (SUCCEEDED(hr)) {
        hr = (*document)->put_resolveExternals(VARIANT_FALSE);
    }
    if (SUCCEEDED(hr)) {
        hr = (*document)->put_validateOnParse(VARIANT_FALSE);
    }
    if (FAILED(hr)) {
        document->Reset();
    }
    return hr;
}

// The operations that IXMLDOMDocument2 adds to IXMLDOMDocument, in their order (msxml2.h declares
// them, but cannot be included beside msxml.h).
struct DECLSPEC_NOVTABLE DocumentProperties : IXMLDOMDocument
{
    virtual HRESULT STDMETHODCALLTYPE get_namespaces(IUnknown** namespaces) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_schemas(VARIANT* schemas) = 0;
    virtual HRESULT STDMETHODCALLTYPE putref_schemas(VARIANT schemas) = 0;
    virtual HRESULT STDMETHODCALLTYPE validate(IUnknown** error) = 0;
    virtual HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) = 0;
};

// IID_IXMLDOMDocument2.
inline const IID kDocumentProperties = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// The deepest element nesting that a device document may have.
constexpr long kDeviceMaxElementDepth = 128;

// A document for what a device sends, made as Create makes one and also told to refuse a DTD
// ("ProhibitDTD": an entity that expands without bound would exhaust the host; SOAP forbids a DTD in
// any message anyway) and deeper nesting than kDeviceMaxElementDepth ("MaxElementDepth"). A
// platform whose MSXML does not know a property keeps its own behaviour for it, so the library also
// refuses such a text itself before it loads it (XMLProvider).
inline HRESULT CreateForDevice(Win32::ComPtr<IXMLDOMDocument>* document)
{
    const HRESULT hr = Create(document);
    Win32::ComPtr<DocumentProperties> properties;
    if (FAILED(hr) || FAILED((*document)->QueryInterface(kDocumentProperties,
                                                         reinterpret_cast<void**>(properties.Put())))) {
        return hr;
    }
    VARIANT prohibit{};
    prohibit.vt = VT_BOOL;
    prohibit.boolVal = VARIANT_TRUE;
    VARIANT depth{};
    depth.vt = VT_I4;
    depth.lVal = kDeviceMaxElementDepth;
    const struct
    {
        const wchar_t* name;
        const VARIANT& value;
    } settings[] = {{L"ProhibitDTD", prohibit}, {L"MaxElementDepth", depth}};
    for (const auto& setting : settings) {
        const Win32::Bstr name(setting.name);
        if (name.Get()) {
            properties->setProperty(name.Get(), setting.value);
        }
    }
    return hr;
}

} // namespace Kaltrix::SafeDocument
