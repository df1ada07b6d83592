// Reading the data-map document through MSXML: attribute texts, base names, element texts and the
// walk over child nodes. A node or map that cannot be read gives "absent", never an error.
#pragma once

#include "src/DataModel/ItemText.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/ComPtr.h"
#include <msxml.h>
#include <optional>
#include <string>

namespace Kaltrix::DomRead {

inline Win32::ComPtr<IXMLDOMNamedNodeMap> AttributesOf(IXMLDOMNode* node)
{
    Win32::ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (!node || node->get_attributes(attributes.Put()) != S_OK) {
        attributes.Reset();
    }
    return attributes;
}

// MSXML's text of a node; absent when it cannot be read.
inline std::optional<std::wstring> TextOf(IXMLDOMNode* node)
{
    Win32::Bstr text;
    if (!node || node->get_text(text.Put()) != S_OK) {
        return std::nullopt;
    }
    return std::wstring(text.Get() ? text.Get() : L"");
}

// The named attribute's text (names compare case-sensitively); absent when there is no such
// attribute or its text cannot be read.
inline std::optional<std::wstring> AttributeText(IXMLDOMNamedNodeMap* attributes, const wchar_t* name)
{
    if (!attributes || !name) {
        return std::nullopt;
    }
    Win32::Bstr attributeName(name);
    if (!attributeName.Get()) {
        return std::nullopt;
    }
    Win32::ComPtr<IXMLDOMNode> attribute;
    if (attributes->getNamedItem(attributeName.Get(), attribute.Put()) != S_OK || !attribute) {
        return std::nullopt;
    }
    return TextOf(attribute.Get());
}

// The node's name without a namespace prefix, compared without regard to the case of A to Z.
inline bool BaseNameIs(IXMLDOMNode* node, const wchar_t* name)
{
    Win32::Bstr baseName;
    if (!node || !name || node->get_baseName(baseName.Put()) != S_OK || !baseName.Get()) {
        return false;
    }
    return ItemText::EqualsNoCase(baseName.Get(), name);
}

// Calls visit(IXMLDOMNode*) for each child in document order, up to the first child that cannot
// be fetched. False when the child list itself cannot be fetched.
template <class Visit> bool ForEachChild(IXMLDOMNode* node, Visit visit)
{
    Win32::ComPtr<IXMLDOMNodeList> children;
    if (!node || node->get_childNodes(children.Put()) != S_OK || !children) {
        return false;
    }
    long count = 0;
    if (children->get_length(&count) != S_OK) {
        return false;
    }
    for (long i = 0; i < count; ++i) {
        Win32::ComPtr<IXMLDOMNode> child;
        if (children->get_item(i, child.Put()) != S_OK || !child) {
            break;
        }
        visit(child.Get());
    }
    return true;
}

} // namespace Kaltrix::DomRead
