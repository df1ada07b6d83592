// The names of IPP's binary encoding (RFC 8010 section 3.5, RFC 8011 section 5.4.15): delimiter and
// value tags, and the operation codes that the library sends.
#pragma once

#include <cstdint>

namespace Wire::Ipp {

enum class Tag : std::uint8_t
{
    // Delimiter tags (RFC 8010 section 3.5.1).
    OperationAttributes = 0x01,
    JobAttributes = 0x02,
    EndOfAttributes = 0x03,
    PrinterAttributes = 0x04,
    UnsupportedAttributes = 0x05,
    // Value tags (RFC 8010 section 3.5.2).
    Unsupported = 0x10,
    Unknown = 0x12,
    NoValue = 0x13,
    Integer = 0x21,
    Boolean = 0x22,
    Enum = 0x23,
    OctetString = 0x30,
    DateTime = 0x31,
    Resolution = 0x32,
    RangeOfInteger = 0x33,
    BegCollection = 0x34,
    TextWithLanguage = 0x35,
    NameWithLanguage = 0x36,
    EndCollection = 0x37,
    TextWithoutLanguage = 0x41,
    NameWithoutLanguage = 0x42,
    Keyword = 0x44,
    Uri = 0x45,
    UriScheme = 0x46,
    Charset = 0x47,
    NaturalLanguage = 0x48,
    MimeMediaType = 0x49,
    MemberAttrName = 0x4A,
};

// Below this, a tag delimits a group; from it on, a tag starts a value.
constexpr std::uint8_t kFirstValueTag = 0x10;

constexpr std::uint8_t ToByte(Tag tag)
{
    return static_cast<std::uint8_t>(tag);
}

// Operation codes (RFC 8011 section 5.4.15).
enum class Operation : std::uint16_t
{
    PrintJob = 0x0002,
    PrintUri = 0x0003,
    ValidateJob = 0x0004,
    CreateJob = 0x0005,
    SendDocument = 0x0006,
    SendUri = 0x0007,
    CancelJob = 0x0008,
    GetJobAttributes = 0x0009,
    GetJobs = 0x000A,
    GetPrinterAttributes = 0x000B,
};

} // namespace Wire::Ipp
