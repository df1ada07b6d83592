#include "src/Wire/IppResponseWalk.h"
#include <charconv>

namespace Wire {

const std::string_view kSetStart = "IPP_Set_Start";
const std::string_view kSetEnd = "IPP_Set_End";

IppWalkEnd IppResponseWalk::Run(IppReader& reader)
{
    IppValue value;
    for (;;) {
        switch (reader.Next(value)) {
        case IppStep::Value:
            OnValue(reader, value);
            break;
        case IppStep::EndOfAttributes:
            return IppWalkEnd::EndOfAttributes;
        case IppStep::EndOfData:
            return IppWalkEnd::EndOfData;
        case IppStep::Malformed:
            return IppWalkEnd::Malformed;
        }
    }
}

void IppResponseWalk::OnValue(const IppReader& reader, const IppValue& value)
{
    const std::string_view key = reader.AttributeName();
    if (value.kind != IppValueKind::MemberName && value.kind != IppValueKind::Skipped &&
        value.kind != IppValueKind::EndCollection) {
        NameMember();
    }
    switch (value.kind) {
    case IppValueKind::Integer:
    case IppValueKind::Boolean:
        OnNumber(key, value.number);
        break;
    case IppValueKind::Text:
        sink_.OnText(key, value.bytes);
        sink_.OnMemberValue(member_, true, value.bytes);
        break;
    case IppValueKind::OctetString:
        OnOctets(key, value.bytes);
        break;
    case IppValueKind::Resolution:
    case IppValueKind::Range:
        sink_.OnBytes(key, value.bytes);
        sink_.OnMemberValue(member_, false, value.bytes);
        break;
    case IppValueKind::BeginCollection:
        OnBegin(reader);
        break;
    case IppValueKind::EndCollection:
        OnEnd(reader, value);
        break;
    case IppValueKind::MemberName:
        member_.assign(value.bytes);
        memberKey_.assign(key);
        memberNamed_ = false;
        break;
    case IppValueKind::Skipped:
        break;
    }
}

// A member's name is stored with its first value that is stored, so that a member whose values
// are all skipped (out-of-band, dateTime) is absent, rather than answered with whatever follows.
void IppResponseWalk::NameMember()
{
    if (!memberNamed_) {
        sink_.OnText(memberKey_, member_);
        memberNamed_ = true;
    }
}

void IppResponseWalk::OnNumber(std::string_view key, std::int32_t number)
{
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    const std::string_view decimal(text, static_cast<std::size_t>(end - text));
    sink_.OnText(key, decimal);
    sink_.OnMemberValue(member_, true, decimal);
}

// Key-value texts such as a=1;b=2 become a,1,b,2, so that a member path can address their keys.
void IppResponseWalk::OnOctets(std::string_view key, std::string_view bytes)
{
    scratch_.assign(bytes);
    if (member_.find("certificate") == std::string::npos) {
        for (char& c : scratch_) {
            if (c == '=' || c == ';') {
                c = ',';
            }
        }
    }
    sink_.OnText(key, kSetStart);
    sink_.OnText(key, scratch_);
    sink_.OnText(key, kSetEnd);
    sink_.OnMemberValue(member_, true, scratch_);
}

void IppResponseWalk::OnBegin(const IppReader& reader)
{
    const std::string_view key = reader.AttributeName();
    if (anyCollection_ && lastCollectionName_ == key) {
        ++collectionNumber_;
    } else {
        anyCollection_ = true;
        collectionNumber_ = 1;
        lastCollectionName_.assign(key);
    }
    if (reader.Depth() == 1) {
        char text[24] = "COL";
        const auto end = std::to_chars(text + 3, text + sizeof text, collectionNumber_).ptr;
        sink_.OnText(key, kSetStart);
        sink_.OnText(key, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    sink_.OnCollectionBegin(member_.empty() ? key : std::string_view(member_));
    // The collection's members are named inside it; the one it is a value of comes back at its end.
    outerMembers_.push_back(std::move(member_));
    member_.clear();
}

void IppResponseWalk::OnEnd(const IppReader& reader, const IppValue& value)
{
    if (!value.unmatched && reader.Depth() == 0) {
        sink_.OnText(reader.AttributeName(), kSetEnd);
    }
    sink_.OnCollectionEnd();
    // Further values at the outer depth belong to the member that held the collection: a member
    // may have several collections as values.
    if (outerMembers_.empty() || reader.Depth() == 0) {
        member_.clear();
    } else {
        member_ = std::move(outerMembers_.back());
    }
    if (!outerMembers_.empty()) {
        outerMembers_.pop_back();
    }
    memberNamed_ = true;
}

} // namespace Wire
