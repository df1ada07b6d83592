// One log file, shared by every settings record that names it.
#pragma once

#include <cstdint>
#include <string>

namespace TarnLogging {

struct LogFileRecord
{
    bool mustOpen = true;        // (re)create and prepare the file at the next record
    std::wstring configuredName; // expanded, lower-cased "LogFileName": how polls find the record
    std::wstring path;           // the file actually written once prepared
    std::uint32_t size = 0;      // bytes in the file after the last write
};

} // namespace TarnLogging
