#include "src/DataModel/IPPAttributeSet.h"

#include "src/DataModel/IPPOperations.h"
#include "src/Wire/IppWriter.h"

namespace Kaltrix {

namespace {

constexpr BYTE kTrue = 1;

BYTE TagByte(Wire::Ipp::Tag tag)
{
    return Wire::Ipp::ToByte(tag);
}

} // namespace

IPPAttributeSet& IPPAttributeSet::Text(Tag tag, const char* name, const char* text)
{
    return failed_
               ? *this
               : Check(IPPOperations::AddStringToIPPRequest(buffer_, TagByte(tag), name, text, position_));
}

IPPAttributeSet& IPPAttributeSet::TextIfSet(Tag tag, const char* name, const char* text)
{
    return text ? Text(tag, name, text) : *this;
}

IPPAttributeSet& IPPAttributeSet::TextList(Tag tag, const char* name, const char* texts)
{
    return failed_
               ? *this
               : Check(IPPOperations::AddStringsToIPPRequest(buffer_, TagByte(tag), name, texts, position_));
}

IPPAttributeSet& IPPAttributeSet::IntegerIf(bool when, Tag tag, const char* name, int value)
{
    return failed_ || !when
               ? *this
               : Check(IPPOperations::AddIntegerToIPPRequest(buffer_, TagByte(tag), name, value, position_));
}

IPPAttributeSet& IPPAttributeSet::TrueIf(bool when, const char* name)
{
    return failed_ || !when ? *this
                            : Check(IPPOperations::AddBooleanToIPPRequest(buffer_, name, kTrue, position_));
}

IPPAttributeSet& IPPAttributeSet::ResolutionIf(bool when, const char* name, BYTE units, int first, int second)
{
    return failed_ || !when ? *this
                            : Check(IPPOperations::AddResolutionToIPPRequest(buffer_, name, units, first,
                                                                             second, position_));
}

// The delimiter room behind the attribute area always holds it.
IPPAttributeSet& IPPAttributeSet::JobAttributesTag()
{
    if (!failed_) {
        int& position = *position_;
        Wire::Ipp::AttributeWriter(buffer_, position).Delimiter(Tag::JobAttributes);
    }
    return *this;
}

IPPAttributeSet& IPPAttributeSet::BeginCollection(const char* name)
{
    return Text(Tag::BegCollection, name, "");
}

IPPAttributeSet& IPPAttributeSet::BeginMemberCollection(const char* member)
{
    return MemberText(member, Tag::BegCollection, "");
}

IPPAttributeSet& IPPAttributeSet::MemberText(const char* member, Tag tag, const char* text)
{
    MemberName(member);
    return failed_ ? *this
                   : Check(IPPOperations::AddCollectionMemberToIPPRequest(buffer_, TagByte(tag), "", text,
                                                                          position_));
}

IPPAttributeSet& IPPAttributeSet::MemberTextIfSet(const char* member, Tag tag, const char* text)
{
    return text ? MemberText(member, tag, text) : *this;
}

IPPAttributeSet& IPPAttributeSet::MemberInteger(const char* member, Tag tag, int value)
{
    MemberName(member);
    return failed_
               ? *this
               : Check(IPPOperations::AddIntegerToIPPRequest(buffer_, TagByte(tag), "", value, position_));
}

IPPAttributeSet& IPPAttributeSet::EndCollection()
{
    return failed_ ? *this
                   : Check(IPPOperations::AddCollectionMemberToIPPRequest(
                         buffer_, TagByte(Tag::EndCollection), "", "", position_));
}

IPPAttributeSet& IPPAttributeSet::MemberName(const char* member)
{
    return failed_ ? *this
                   : Check(IPPOperations::AddCollectionMemberToIPPRequest(
                         buffer_, TagByte(Tag::MemberAttrName), "", member, position_));
}

IPPAttributeSet& IPPAttributeSet::Check(int encoderResult)
{
    failed_ = failed_ || encoderResult != 0;
    return *this;
}

} // namespace Kaltrix
