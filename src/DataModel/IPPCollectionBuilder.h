// The collection tree of one IPP reply, built while the reply is decoded, with its path query and
// its diagnostic dump.
#pragma once

#include "src/DataModel/IPPCollectionNode.h"
#include <oaidl.h>
#include <string>
#include <string_view>

namespace Kaltrix {

class IPPCollectionBuilder
{
public:
    static constexpr int kBeginTag = 0x34;
    static constexpr int kEndTag = 0x37;

    // Stores value under key in the innermost open collection; dropped when none is open.
    void SetMember(std::string_view key, Win32::Variant value);
    // kBeginTag opens a collection named name; kEndTag ends the innermost one (ignored when none is
    // open); other tags do nothing.
    void OnCollectionTag(int tag, std::string_view name);
    // name[index].member..., name[key=value,...].member... or name.member...: copies the selected
    // value into out. False, with out unchanged, for every miss.
    bool GetValueByPath(const std::string& path, VARIANT* out) const;
    // Appends each completed top-level collection to "C:\CollectionDumps\<name>.xml". Writes nothing
    // when that folder is missing; file errors are ignored.
    void DumpCollections() const;
    static void DumpCollection(const std::wstring& directory, const IPPCollectionTree& root);
    // The file name that an attribute name is dumped under, always one name inside the folder.
    static std::wstring DumpFileName(std::string_view name);

    const std::vector<IPPCollectionTree>& Roots() const { return tree_.Roots(); }
    // Whether a collection is open, so that a value for it is worth making.
    bool InCollection() const { return tree_.InCollection(); }

private:
    Wire::CollectionBuilder<Win32::Variant> tree_;
};

} // namespace Kaltrix
