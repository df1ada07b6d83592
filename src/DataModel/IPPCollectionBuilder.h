// The collection tree of one IPP reply, built while the reply is decoded, with its path query and
// its diagnostic dump. It keeps its own copy of every member value.
#pragma once

#include "src/DataModel/IPPCollectionNode.h"
#include "src/Wire/CollectionTree.h"
#include <oaidl.h>
#include <string>
#include <string_view>
#include <vector>

namespace Kaltrix {

class IPPCollectionBuilder
{
public:
    static constexpr int kBeginTag = 0x34;
    static constexpr int kEndTag = 0x37;

    // Where a member value lies in the builder's own buffers.
    struct Member
    {
        bool isText;
        std::uint32_t offset;
        std::uint32_t length;
    };
    using MemberTree = Wire::CollectionTree<Member>;

    // Empties the tree, keeping its buffers for the next reply.
    void Clear();
    // Stores a value (UTF-8 text, or raw bytes) under key in the innermost open collection, replacing
    // an earlier value of that key; dropped when none is open.
    void SetMember(std::string_view key, bool isText, std::string_view value);
    // kBeginTag opens a collection named name; kEndTag ends the innermost one (ignored when none is
    // open); other tags do nothing.
    void OnCollectionTag(int tag, std::string_view name);
    // name[index].member..., name[key=value,...].member... or name.member...: copies the selected
    // value into out. False, with out unchanged, for every miss.
    bool GetValueByPath(std::string_view path, VARIANT* out) const;
    // Appends each completed top-level collection to "C:\CollectionDumps\<name>.xml". Writes nothing
    // when that folder is missing; file errors are ignored.
    void DumpCollections() const;
    void DumpCollection(const std::wstring& directory, const IPPCollectionNode& root) const;
    // The file name that an attribute name is dumped under, always one name inside the folder.
    static std::wstring DumpFileName(std::string_view name);

    // Completed top-level collections, in order.
    std::vector<IPPCollectionNode> Roots() const;
    const MemberTree& Tree() const { return tree_; }
    bool InCollection() const { return tree_.InCollection(); }
    // A new VARIANT of a member value; raises _com_error(E_OUTOFMEMORY) when memory runs out.
    Win32::Variant ToVariant(const Member& member) const;
    // Copies a member value into out, releasing what out held; out is left empty when memory runs out.
    void CopyTo(const Member& member, VARIANT* out) const;
    std::string Utf8Of(const Member& member) const;

private:
    MemberTree tree_;
    std::wstring texts_;
    std::string bytes_;
};

} // namespace Kaltrix
