// The MSXML document through which the library reads the documents that callers pass in.
#pragma once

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

} // namespace Kaltrix::SafeDocument
