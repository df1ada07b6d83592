// Data-map documents for the tests, parsed by MSXML 3.0 itself.
#pragma once

#include <windows.h>

#include "src/Win32/Bstr.h"
#include "src/Win32/ComApartment.h"
#include "src/Win32/ComPtr.h"
#include "src/Win32/Variant.h"
#include <gtest/gtest.h>
#include <msxml.h>
#include <string>
#include <vector>

namespace DomTest {

// MSXML 3.0's DOMDocument.
inline const CLSID kDomDocument30 = {
    0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};

// Parses text synchronously, without external entities or validation; an empty pointer when
// MSXML rejects the text.
inline Win32::ComPtr<IXMLDOMDocument> Parse(const std::wstring& xml)
{
    Win32::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(doc.Put())))) {
        ADD_FAILURE() << "MSXML 3.0 DOMDocument cannot be created";
        return {};
    }
    doc->put_async(VARIANT_FALSE);
    doc->put_resolveExternals(VARIANT_FALSE);
    doc->put_validateOnParse(VARIANT_FALSE);
    Win32::Bstr text(xml);
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (doc->loadXML(text.Get(), &ok) != S_OK || ok != VARIANT_TRUE) {
        doc.Reset();
    }
    return doc;
}

// The document element of the parsed text.
inline Win32::ComPtr<IXMLDOMNode> Root(const Win32::ComPtr<IXMLDOMDocument>& doc)
{
    Win32::ComPtr<IXMLDOMElement> element;
    if (!doc || doc->get_documentElement(element.Put()) != S_OK) {
        ADD_FAILURE() << "document has no element";
        return {};
    }
    return element.As<IXMLDOMNode>(IID_IXMLDOMNode);
}

// Keeps the document alive while its element is used.
struct Element
{
    explicit Element(const std::wstring& xml) : doc(Parse(xml)), node(Root(doc))
    {
        EXPECT_TRUE(node) << "not well-formed";
    }
    IXMLDOMNode* get() const { return node.Get(); }

    Win32::ComPtr<IXMLDOMDocument> doc;
    Win32::ComPtr<IXMLDOMNode> node;
};

// Every test of this program runs inside one COM apartment on the test thread.
class ComTest : public testing::Test
{
protected:
    Win32::ComApartment com_;
};

inline std::wstring Text(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring(L"<NULL>");
}

inline Win32::Variant I4(LONG value)
{
    Win32::Variant v;
    v->vt = VT_I4;
    v->lVal = value;
    return v;
}

inline Win32::Variant Str(const wchar_t* text)
{
    Win32::Variant v;
    v->vt = VT_BSTR;
    v->bstrVal = text ? SysAllocString(text) : nullptr;
    return v;
}

inline Win32::Variant Bytes(const std::vector<unsigned char>& bytes)
{
    Win32::Variant v;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (array && !bytes.empty()) {
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        std::copy(bytes.begin(), bytes.end(), static_cast<unsigned char*>(data));
        SafeArrayUnaccessData(array);
    }
    v->vt = VT_ARRAY | VT_UI1;
    v->parray = array;
    return v;
}

} // namespace DomTest
