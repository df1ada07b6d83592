// The value tag and kind of value of the IPP attributes that the library knows by name.
#pragma once

#include <array>
#include <cstdint>

namespace Kaltrix {

enum class IPPAttributeKind : std::uint32_t
{
    Text = 0,
    Integer = 1,
    Boolean = 2,
    Range = 3,
    Resolution = 4,
    DateTime = 5,
};

struct IPPAttributeTypeEntry
{
    const char* name;
    std::uint32_t valueTag; // RFC 8010
    IPPAttributeKind kind;
};

inline constexpr std::size_t kIPPAttributeTypeCount = 110;

// Every name occurs once. Row 0 is "reserved".
extern const std::array<IPPAttributeTypeEntry, kIPPAttributeTypeCount> IPPAttributeTypeTable;

} // namespace Kaltrix
