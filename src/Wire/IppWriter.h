// The attribute writer of IPP requests (RFC 8010, binary encoding of IPP/2.0).
//
// A request (RFC 8010 section 3.1.1):
//
//   +---------+--------------+------------+------+-----------------------------------+------+-----+
//   | version | operation-id | request-id | 0x01 | attributes [0x02 attributes]      | 0x03 | doc |
//   |  02 00  |    2 (BE)    |   4 (BE)   |      | (the attribute area)              |      |     |
//   +---------+--------------+------------+------+-----------------------------------+------+-----+
//
// One attribute value (RFC 8010 sections 3.1.4 and 3.1.5); an additional value of the same attribute
// has name-length 0:
//
//   +-----+-------------+------+--------------+-------+
//   | tag | name-length | name | value-length | value |
//   |  1  |   2 (BE)    |  n   |    2 (BE)    |   v   |
//   +-----+-------------+------+--------------+-------+
//
// Values: integer and enum 4 bytes, boolean 1, rangeOfInteger lower and upper (8), resolution
// cross-feed, feed and units (9), texts their bytes. A collection (RFC 8010 section 3.1.6) is a
// begCollection value (0x34) under the attribute's name, then per member a memberAttrName value
// (0x4A, name-length 0, the member's name as value) and the member's value(s) with name-length 0,
// then an endCollection value (0x37, both lengths 0).
//
// Every attribute, its header included, stays inside the first kAttributeAreaSize bytes: a writer
// tests before it writes, so a refused attribute leaves the buffer and the position as they were.
// The delimiter tags are written after that area's limit tests, so a request area holds
// kDelimiterRoom bytes more.
#pragma once

#include "src/Wire/IppTags.h"
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Wire::Ipp {

inline constexpr int kAttributeAreaSize = 2048;
inline constexpr int kDelimiterRoom = 2;
inline constexpr int kRequestAreaSize = kAttributeAreaSize + kDelimiterRoom;

enum class WriteResult : int
{
    Written = 0,
    NoRoom = 1,  // it would pass the attribute area; nothing was written
    NoName = -1, // the name is required and empty; nothing was written
};

enum class NameRule
{
    Required,
    MayBeEmpty, // an empty name makes the value an additional value or a collection member's value
};

// Writes at a position that the caller keeps and that every write advances by the bytes it wrote.
// The buffer holds at least kRequestAreaSize bytes; lengths on the wire are 16-bit, numbers 32-bit
// two's complement, both big-endian.
class AttributeWriter
{
public:
    AttributeWriter(std::uint8_t* buffer, int& position) : buffer_(buffer), position_(position) {}

    // The nine fixed bytes: version 2.0, operation-id, request-id, operation-attributes-tag.
    WriteResult Header(std::uint16_t operation, std::int32_t requestId);
    // One delimiter tag, allowed into the delimiter room behind the attribute area.
    WriteResult Delimiter(Tag tag);

    WriteResult Text(Tag tag, std::string_view name, std::string_view value, NameRule rule);
    WriteResult Integer(Tag tag, std::string_view name, std::int32_t value);
    // The value byte goes out as given.
    WriteResult Boolean(std::string_view name, std::uint8_t value);
    WriteResult Range(std::string_view name, std::int32_t lower, std::int32_t upper);
    // units: 3 dots per inch, 4 dots per centimetre (RFC 8010 section 3.9), written as given.
    WriteResult Resolution(std::string_view name, std::int32_t crossFeed, std::int32_t feed,
                           std::uint8_t units);
    // One value per comma-separated piece, untrimmed (empty pieces are empty values); the first with
    // the name, the rest as additional values. All or nothing.
    WriteResult TextList(Tag tag, std::string_view name, std::string_view commaSeparated);
    // Bytes that already are whole encoded attributes, copied as they are.
    WriteResult Bytes(const std::uint8_t* data, std::size_t size);

private:
    bool FitsAttributeArea(std::size_t needed) const;
    void PutByte(std::uint8_t value);
    void PutShort(std::uint16_t value);
    void PutInt(std::int32_t value);
    void PutBytes(const void* data, std::size_t size);
    // Tag, name-length, name, value-length; the caller puts the value.
    void PutAttributeStart(Tag tag, std::string_view name, std::size_t valueLength);

    std::uint8_t* buffer_;
    int& position_;
};

} // namespace Wire::Ipp
