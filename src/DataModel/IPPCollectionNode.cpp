#include "src/DataModel/IPPCollectionNode.h"
#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/Win32/Utf8Text.h"

namespace Kaltrix {

std::string_view IPPCollectionNode::GetName() const
{
    return tree_.Tree().Name(node_);
}

Win32::Variant IPPCollectionNode::GetValue(std::string_view key) const
{
    const auto* value = tree_.Tree().FindValue(node_, key);
    return value ? tree_.ToVariant(*value) : Win32::Variant();
}

bool IPPCollectionNode::ResolvePath(std::string_view path, VARIANT* out) const
{
    const auto* value = tree_.Tree().Resolve(node_, path);
    if (value && out) {
        tree_.CopyTo(*value, out);
    }
    return value != nullptr;
}

void IPPCollectionNode::WriteXml(std::string& out) const
{
    for (const auto& [name, value] : tree_.Tree().Values(node_)) {
        WriteXmlElement(name, *tree_.ToVariant(*value).Get(), out);
    }
    for (const auto member : tree_.Tree().Members(node_)) {
        IPPCollectionNode(tree_, member).WriteXml(out);
    }
}

// A diagnostic for people: nothing is escaped.
void IPPCollectionNode::WriteXmlElement(std::string_view name, const VARIANT& value, std::string& out)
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
