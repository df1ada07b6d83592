// The tags of the IPP binary encoding (RFC 8010, section 3.5), by name.
#pragma once

#include <cstdint>

namespace Wire {

enum class IppTag : std::uint8_t
{
    // Delimiter tags (RFC 8010, 3.5.1).
    OperationAttributes = 0x01,
    JobAttributes = 0x02,
    EndOfAttributes = 0x03,
    PrinterAttributes = 0x04,
    UnsupportedAttributes = 0x05,
    // Below this, a tag delimits a group; from it on, a tag starts a value.
    FirstValueTag = 0x10,
    // Integer kinds (3.5.2).
    Integer = 0x21,
    Boolean = 0x22,
    Enum = 0x23,
    // Octet-string kinds.
    OctetString = 0x30,
    DateTime = 0x31,
    Resolution = 0x32,
    RangeOfInteger = 0x33,
    BegCollection = 0x34,
    TextWithLanguage = 0x35,
    NameWithLanguage = 0x36,
    EndCollection = 0x37,
    // Character-string kinds.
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

} // namespace Wire
