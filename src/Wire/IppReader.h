// A cursor over an IPP response body (RFC 8010) that yields one typed value at a time.
//
//   response (3.1.1)                      one value (3.1.4, 3.1.5)
//   +-----------------------------+       +-------------------------+
//   | version-number  2  1.x, 2.x |       | value-tag        1      |
//   | status-code     2           |       | name-length      2      | 0: another value of the
//   | request-id      4           |       | name             n      |    attribute before it
//   +-----------------------------+       | value-length     2      |
//   | delimiter-tag   1  (< 0x10) |       | value            v      |
//   | value ...                   |       +-------------------------+
//   | ...                         |
//   | end-of-attributes-tag 0x03  |       collections (3.1.6):
//   +-----------------------------+       begCollection, then per member a memberAttrName
//   | document data (not read)    |       (name-length 0, the member's name as its value)
//   +-----------------------------+       and its values, then endCollection
//
// IPP/1.1 and IPP/2.x share this encoding, so a reply of either major version is read; a printer
// may label its reply 1.1 whatever the request said.
//
// textWithLanguage and nameWithLanguage (3.9) hold two strings in their value, each with its own
// 2-byte length: the language, then the text. The value reads as its text, as a value without a
// language would, and the two inner lengths must add up to the value's length.
//
// Every read is checked against what is left, so a body that lies about a length ends the walk as
// malformed instead of being read past. Integers, booleans, dates, resolutions and ranges have
// fixed sizes and are read at those sizes whatever their value-length says, as printers rely on.
#pragma once

#include "src/Wire/IppTags.h"
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Wire {

struct IppHeader
{
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint16_t status = 0;
    std::int32_t requestId = 0;
};

enum class IppValueKind
{
    Integer,         // integer, enum: number
    Boolean,         // number holds the byte
    Text,            // the character-string kinds, with or without a language: the text's bytes, cut
                     // at the first zero byte (a language is dropped)
    OctetString,     // bytes, cut at the first zero byte
    Resolution,      // bytes: the 9 raw bytes
    Range,           // bytes: the 8 raw bytes
    BeginCollection, //
    EndCollection,   // unmatched: nothing was open, the depth stays 0
    MemberName,      // bytes: the member's name, cut at the first zero byte
    Skipped,         // dateTime, out-of-band and unknown tags
};

struct IppValue
{
    Ipp::Tag tag = Ipp::Tag::EndOfAttributes;
    IppValueKind kind = IppValueKind::Skipped;
    std::string_view bytes;
    std::int32_t number = 0;
    bool unmatched = false;
};

enum class IppStep
{
    Value,
    EndOfAttributes,
    EndOfData,
    Malformed,
};

class IppReader
{
public:
    static constexpr int kMaxDepth = 32;
    static constexpr std::uint8_t kMajorVersion1 = 1;
    static constexpr std::uint8_t kMajorVersion2 = 2;
    // The decoder holds one value in a buffer of 1024 bytes: texts must fit with a terminator.
    static constexpr std::size_t kMaxNameLength = 1023;
    static constexpr std::size_t kMaxTextLength = 1023;
    static constexpr std::size_t kMaxSkipLength = 1024;
    // The two inner lengths of a value with a language.
    static constexpr std::size_t kMinLanguageLength = 4;

    IppReader(const char* data, std::size_t size) : data_(data), left_(data ? size : 0) {}

    // False for fewer than 8 bytes or a major version other than 1 or 2.
    bool ReadHeader(IppHeader& header);
    // The next value; group delimiters are passed over, so all groups read as one.
    IppStep Next(IppValue& value);
    // The delimiter of the group that the last value belongs to, and how many groups have begun so
    // far: a Get-Jobs reply holds one job group per job.
    Ipp::Tag GroupTag() const { return groupTag_; }
    std::size_t GroupNumber() const { return groups_; }

    // The name of the attribute that the last value belongs to (8-bit, cut at its first zero byte).
    std::string_view AttributeName() const { return name_; }
    // Open collections after the last value.
    int Depth() const { return depth_; }
    std::size_t Remaining() const { return left_; }

private:
    bool Take(std::size_t count, std::string_view& out);
    bool TakeU16(std::size_t& out);
    IppStep ReadValue(Ipp::Tag tag, IppValue& value);
    IppStep ReadFixed(std::size_t size, IppValueKind kind, IppValue& value);
    IppStep ReadLimited(std::size_t length, std::size_t limit, IppValueKind kind, IppValue& value);
    IppStep ReadWithLanguage(std::size_t length, IppValue& value);
    IppStep ReadCollectionTag(std::size_t length, IppValue& value);

    const char* data_;
    std::size_t left_;
    std::string_view name_;
    int depth_ = 0;
    Ipp::Tag groupTag_ = Ipp::Tag::EndOfAttributes;
    std::size_t groups_ = 0;
};

} // namespace Wire
