// Writes the attributes of one operation's set in their order through the encoders of
// IPPOperations, and stops at the first one that is refused: the rest of the set is skipped and
// the set's result is E_FAIL.
#pragma once

#include "src/Wire/IppTags.h"
#include <windows.h>

namespace Kaltrix {

class IPPAttributeSet
{
public:
    using Tag = Wire::Ipp::Tag;

    IPPAttributeSet(BYTE* buffer, int* position) : buffer_(buffer), position_(position) {}

    // Always written; NULL is an empty value.
    IPPAttributeSet& Text(Tag tag, const char* name, const char* text);
    // Written when text is not NULL.
    IPPAttributeSet& TextIfSet(Tag tag, const char* name, const char* text);
    // One value per comma-separated piece.
    IPPAttributeSet& TextList(Tag tag, const char* name, const char* texts);
    IPPAttributeSet& IntegerIf(bool when, Tag tag, const char* name, int value);
    IPPAttributeSet& TrueIf(bool when, const char* name);
    IPPAttributeSet& ResolutionIf(bool when, const char* name, BYTE units, int first, int second);
    IPPAttributeSet& JobAttributesTag();

    IPPAttributeSet& BeginCollection(const char* name);
    // A member whose value is a collection; its members follow, then EndCollection.
    IPPAttributeSet& BeginMemberCollection(const char* member);
    IPPAttributeSet& MemberText(const char* member, Tag tag, const char* text);
    IPPAttributeSet& MemberTextIfSet(const char* member, Tag tag, const char* text);
    IPPAttributeSet& MemberInteger(const char* member, Tag tag, int value);
    IPPAttributeSet& EndCollection();

    // Runs write(*this) when when holds.
    template <class Write> IPPAttributeSet& If(bool when, Write write)
    {
        if (when && !failed_) {
            write(*this);
        }
        return *this;
    }
    // Runs write(buffer, position) and ignores its result: what it writes may be dropped.
    template <class Write> IPPAttributeSet& Optional(Write write)
    {
        if (!failed_) {
            write(buffer_, position_);
        }
        return *this;
    }

    // S_OK, or E_FAIL once an attribute was refused.
    HRESULT Result() const { return failed_ ? E_FAIL : S_OK; }

private:
    // The memberAttrName value that opens a member.
    IPPAttributeSet& MemberName(const char* member);
    IPPAttributeSet& Check(int encoderResult);

    BYTE* buffer_;
    int* position_;
    bool failed_ = false;
};

} // namespace Kaltrix
