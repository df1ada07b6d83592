// One collection value of an IPP reply: its members' values and its nested collections.
#pragma once

#include <windows.h>
#include "src/Win32/Variant.h"
#include "src/Wire/CollectionTree.h"
#include <string>

namespace Kaltrix {

using IPPCollectionTree = Wire::CollectionNode<Win32::Variant>;

// A view of one node of a builder's tree; valid while the builder lives.
class IPPCollectionNode
{
public:
    explicit IPPCollectionNode(const IPPCollectionTree& node) : node_(node) {}

    // The node's value for key, or an empty VARIANT.
    const VARIANT& GetValue(const std::string& key) const;
    bool HasName(const std::string& name) const { return node_.name == name; }
    // Copies the value that the dotted path names into out (releasing what out held). False, with
    // out unchanged, when the path leads nowhere.
    bool ResolvePath(const std::string& path, VARIANT* out) const;
    // The node's values as elements in name order, then those of its nested collections.
    void WriteXml(std::string& out) const;
    static void WriteXmlElement(const std::string& name, const VARIANT& value, std::string& out);

private:
    const IPPCollectionTree& node_;
};

} // namespace Kaltrix
