// Decimal numbers in texts that printers and callers write.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Wire {

// Reads leading white space, an optional sign and decimal digits, and stops at the first other
// character. Nothing when there are no digits or the number leaves the signed 32-bit range.
std::optional<std::int32_t> ParseDecimal(std::string_view text);

} // namespace Wire
