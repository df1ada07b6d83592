#include "src/DataModel/IPPCollectionNode.h"
#include "src/Win32/SafeArray.h"
#include "src/Win32/Utf8Text.h"
#include "src/Win32/VariantCopy.h"

namespace Kaltrix {

const VARIANT& IPPCollectionNode::GetValue(const std::string& key) const
{
    static const VARIANT empty = {};
    const auto found = node_.values.find(key);
    return found == node_.values.end() ? empty : *found->second.Get();
}

bool IPPCollectionNode::ResolvePath(const std::string& path, VARIANT* out) const
{
    const Win32::Variant* value = node_.Resolve(path);
    if (!value || !out) {
        return value != nullptr;
    }
    // A failed copy leaves out as the copy left it; the path was found all the same.
    Win32::CopyVariant(out, value->Get());
    return true;
}

void IPPCollectionNode::WriteXml(std::string& out) const
{
    for (const auto& [name, value] : node_.values) {
        WriteXmlElement(name, *value.Get(), out);
    }
    for (const auto& member : node_.members) {
        IPPCollectionNode(member).WriteXml(out);
    }
}

// A diagnostic for people: nothing is escaped.
void IPPCollectionNode::WriteXmlElement(const std::string& name, const VARIANT& value, std::string& out)
{
    out.append("<").append(name).append(">");
    if (value.vt == VT_BSTR) {
        out.append(Win32::BstrToUtf8(value.bstrVal));
    } else if (value.vt == (VT_ARRAY | VT_UI1)) {
        out.append("Range");
    } else {
        out.append("VT to be added to case");
    }
    out.append("</").append(name).append(">\r\n");
}

} // namespace Kaltrix
