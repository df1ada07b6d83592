// Turns the values of an IPP response into the entries of a value map and the events of a
// collection tree.
//
// Every entry goes under the top-level attribute name, also for members of collections:
//   integer, enum, boolean     the number in decimal
//   character strings          the text
//   octetString                "IPP_Set_Start", the text with "=" and ";" turned into ",", "IPP_Set_End"
//                              (the text stays as it is inside a member whose name holds "certificate")
//   resolution, rangeOfInteger the raw bytes
//   begCollection              at depth 1: "IPP_Set_Start", "COL" and the collection number
//   memberAttrName             the member's name, stored with the member's first stored value (a
//                              member whose values are all skipped is left out)
//   endCollection              closing depth 1: "IPP_Set_End"
// Collection numbers count every begCollection, nested ones too, and start again at 1 with each
// attribute: the values of one attribute that each hold a nested collection read COL1, COL3, ...
#pragma once

#include "src/Wire/IppReader.h"
#include <string>
#include <string_view>
#include <vector>

namespace Wire {

extern const std::string_view kSetStart; // "IPP_Set_Start"
extern const std::string_view kSetEnd;   // "IPP_Set_End"

class IppResponseSink
{
public:
    virtual ~IppResponseSink() = default;
    // One text entry of the value map under key (UTF-8 as the printer sent it).
    virtual void OnText(std::string_view key, std::string_view text) = 0;
    // One byte-array entry of the value map under key.
    virtual void OnBytes(std::string_view key, std::string_view bytes) = 0;
    // A value for the innermost open collection (isText false: raw bytes).
    virtual void OnMemberValue(std::string_view member, bool isText, std::string_view value) = 0;
    virtual void OnCollectionBegin(std::string_view name) = 0;
    // Also called for an endCollection with nothing open.
    virtual void OnCollectionEnd() = 0;
};

enum class IppWalkEnd
{
    EndOfAttributes, // the end-of-attributes tag; the reader stands on the data after it
    EndOfData,       // the body ended without the tag
    Malformed,
};

class IppResponseWalk
{
public:
    explicit IppResponseWalk(IppResponseSink& sink) : sink_(sink) {}

    // Walks the values after the header until the end tag, the end of the body or a malformed value.
    IppWalkEnd Run(IppReader& reader);

private:
    void OnValue(const IppReader& reader, const IppValue& value);
    void OnNumber(std::string_view key, std::int32_t number);
    void OnOctets(std::string_view key, std::string_view bytes);
    void OnBegin(const IppReader& reader);
    void OnEnd(const IppReader& reader, const IppValue& value);
    void NameMember();

    IppResponseSink& sink_;
    // The member name of each open depth: member_ for the innermost, outerMembers_ for those around.
    std::string member_;
    std::vector<std::string> outerMembers_;
    // A member name not yet stored, and the attribute it came under.
    bool memberNamed_ = true;
    std::string memberKey_;
    std::string lastCollectionName_;
    bool anyCollection_ = false;
    unsigned long collectionNumber_ = 0;
    std::string scratch_;
};

} // namespace Wire
