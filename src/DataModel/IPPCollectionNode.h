// One collection value of an IPP reply: its members' values and its nested collections.
#pragma once

#include <windows.h>
#include "src/Win32/Variant.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace Kaltrix {

class IPPCollectionBuilder;

// A view of one node of a builder's tree; valid while the builder lives and decodes nothing new.
class IPPCollectionNode
{
public:
    IPPCollectionNode(const IPPCollectionBuilder& tree, std::int32_t node) : tree_(tree), node_(node) {}

    std::string_view GetName() const;
    // A new VARIANT of the node's value for key; empty for a key the node does not have.
    Win32::Variant GetValue(std::string_view key) const;
    // Copies the value that the dotted path names into out (releasing what out held). False, with
    // out unchanged, when the path leads nowhere.
    bool ResolvePath(std::string_view path, VARIANT* out) const;
    // The node's values as elements in name order, then those of its nested collections.
    void WriteXml(std::string& out) const;
    static void WriteXmlElement(std::string_view name, const VARIANT& value, std::string& out);

private:
    const IPPCollectionBuilder& tree_;
    std::int32_t node_;
};

} // namespace Kaltrix
