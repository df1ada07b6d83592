#include "src/Wire/IppWriter.h"

#include <cstring>

namespace Wire::Ipp {

namespace {

constexpr std::size_t kTagAndLengths = 5; // value tag, name-length, value-length
constexpr std::size_t kHeaderSize = 9;
constexpr std::uint8_t kVersionMajor = 2;
constexpr std::uint8_t kVersionMinor = 0;
constexpr std::size_t kIntegerSize = 4;
constexpr std::size_t kBooleanSize = 1;
constexpr std::size_t kRangeSize = 8;
constexpr std::size_t kResolutionSize = 9;

bool HasRequiredName(std::string_view name, NameRule rule)
{
    return rule == NameRule::MayBeEmpty || !name.empty();
}

// Calls write(piece, isFirst) for every comma-separated piece of text.
template <class Write> void ForEachPiece(std::string_view text, Write write)
{
    bool first = true;
    for (;;) {
        const auto comma = text.find(',');
        write(text.substr(0, comma), first);
        if (comma == std::string_view::npos) {
            return;
        }
        text.remove_prefix(comma + 1);
        first = false;
    }
}

// The bytes that a comma list's values need, counted no further than past the attribute area: the
// sum over a caller's text of some 860 million commas would otherwise wrap a 32-bit size and pass
// the test.
std::size_t TextListSize(std::string_view name, std::string_view text)
{
    std::size_t needed = name.size();
    for (;;) {
        const auto comma = text.find(',');
        needed += kTagAndLengths + (comma == std::string_view::npos ? text.size() : comma);
        if (comma == std::string_view::npos || needed > static_cast<std::size_t>(kAttributeAreaSize)) {
            return needed;
        }
        text.remove_prefix(comma + 1);
    }
}

} // namespace

WriteResult AttributeWriter::Header(std::uint16_t operation, std::int32_t requestId)
{
    if (position_ < 0 || position_ > kRequestAreaSize - static_cast<int>(kHeaderSize)) {
        return WriteResult::NoRoom;
    }
    PutByte(kVersionMajor);
    PutByte(kVersionMinor);
    PutShort(operation);
    PutInt(requestId);
    PutByte(ToByte(Tag::OperationAttributes));
    return WriteResult::Written;
}

WriteResult AttributeWriter::Delimiter(Tag tag)
{
    if (position_ < 0 || position_ >= kRequestAreaSize) {
        return WriteResult::NoRoom;
    }
    PutByte(ToByte(tag));
    return WriteResult::Written;
}

WriteResult AttributeWriter::Text(Tag tag, std::string_view name, std::string_view value, NameRule rule)
{
    if (!HasRequiredName(name, rule)) {
        return WriteResult::NoName;
    }
    if (!FitsAttributeArea(kTagAndLengths + name.size() + value.size())) {
        return WriteResult::NoRoom;
    }
    PutAttributeStart(tag, name, value.size());
    PutBytes(value.data(), value.size());
    return WriteResult::Written;
}

WriteResult AttributeWriter::Integer(Tag tag, std::string_view name, std::int32_t value)
{
    if (!FitsAttributeArea(kTagAndLengths + name.size() + kIntegerSize)) {
        return WriteResult::NoRoom;
    }
    PutAttributeStart(tag, name, kIntegerSize);
    PutInt(value);
    return WriteResult::Written;
}

WriteResult AttributeWriter::Boolean(std::string_view name, std::uint8_t value)
{
    if (name.empty()) {
        return WriteResult::NoName;
    }
    if (!FitsAttributeArea(kTagAndLengths + name.size() + kBooleanSize)) {
        return WriteResult::NoRoom;
    }
    PutAttributeStart(Tag::Boolean, name, kBooleanSize);
    PutByte(value);
    return WriteResult::Written;
}

WriteResult AttributeWriter::Range(std::string_view name, std::int32_t lower, std::int32_t upper)
{
    if (name.empty()) {
        return WriteResult::NoName;
    }
    if (!FitsAttributeArea(kTagAndLengths + name.size() + kRangeSize)) {
        return WriteResult::NoRoom;
    }
    PutAttributeStart(Tag::RangeOfInteger, name, kRangeSize);
    PutInt(lower);
    PutInt(upper);
    return WriteResult::Written;
}

WriteResult AttributeWriter::Resolution(std::string_view name, std::int32_t crossFeed, std::int32_t feed,
                                        std::uint8_t units)
{
    if (name.empty()) {
        return WriteResult::NoName;
    }
    if (!FitsAttributeArea(kTagAndLengths + name.size() + kResolutionSize)) {
        return WriteResult::NoRoom;
    }
    PutAttributeStart(Tag::Resolution, name, kResolutionSize);
    PutInt(crossFeed);
    PutInt(feed);
    PutByte(units);
    return WriteResult::Written;
}

WriteResult AttributeWriter::TextList(Tag tag, std::string_view name, std::string_view commaSeparated)
{
    if (name.empty()) {
        return WriteResult::NoName;
    }
    if (!FitsAttributeArea(TextListSize(name, commaSeparated))) {
        return WriteResult::NoRoom;
    }
    ForEachPiece(commaSeparated, [this, tag, name](std::string_view piece, bool first) {
        PutAttributeStart(tag, first ? name : std::string_view(), piece.size());
        PutBytes(piece.data(), piece.size());
    });
    return WriteResult::Written;
}

WriteResult AttributeWriter::Bytes(const std::uint8_t* data, std::size_t size)
{
    if (!FitsAttributeArea(size)) {
        return WriteResult::NoRoom;
    }
    PutBytes(data, size);
    return WriteResult::Written;
}

// A request that ends exactly at the area's last byte is accepted.
bool AttributeWriter::FitsAttributeArea(std::size_t needed) const
{
    return position_ >= 0 && position_ <= kAttributeAreaSize &&
           needed <= static_cast<std::size_t>(kAttributeAreaSize - position_);
}

void AttributeWriter::PutByte(std::uint8_t value)
{
    buffer_[position_++] = value;
}

void AttributeWriter::PutShort(std::uint16_t value)
{
    PutByte(static_cast<std::uint8_t>(value >> 8));
    PutByte(static_cast<std::uint8_t>(value));
}

void AttributeWriter::PutInt(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    PutShort(static_cast<std::uint16_t>(bits >> 16));
    PutShort(static_cast<std::uint16_t>(bits));
}

void AttributeWriter::PutBytes(const void* data, std::size_t size)
{
    if (size != 0) {
        std::memcpy(buffer_ + position_, data, size);
        position_ += static_cast<int>(size);
    }
}

// Only called once the whole attribute fits the area, so both lengths fit 16 bits.
void AttributeWriter::PutAttributeStart(Tag tag, std::string_view name, std::size_t valueLength)
{
    PutByte(ToByte(tag));
    PutShort(static_cast<std::uint16_t>(name.size()));
    PutBytes(name.data(), name.size());
    PutShort(static_cast<std::uint16_t>(valueLength));
}

} // namespace Wire::Ipp
