// The settings that decide whether and how a record is written: one per module, one per
// configured source file.
#pragma once

#include <cstdint>
#include <string>

namespace TarnLogging {

struct LogFileRecord;

struct LogSettings
{
    std::uint64_t writeTime = 0; // last write of the registry key (per-source-file settings only)
    std::uint32_t infoDetailLevel = 0;
    std::uint32_t categories = 0;
    std::uint32_t options = 0;
    LogFileRecord* logFile = nullptr; // owned by the settings block
    bool mustOpen = true;             // stands in for the file's flag while there is no file

    // The written path of the file, or "". Read under the settings block lock.
    std::wstring GetLogFilePath() const;
    // The type bits that these settings let through for a record without an information level.
    std::uint32_t PassBits() const;
};

// Option bits of LogSettings::options.
namespace LogOption {
constexpr std::uint32_t SizeLimitKiB = 0x0000FFFF;
constexpr std::uint32_t CreateNew = 0x00010000;
constexpr std::uint32_t UniqueName = 0x00020000;
constexpr std::uint32_t RollOver = CreateNew | UniqueName;
constexpr std::uint32_t DebuggerCopy = 0x00080000;
constexpr std::uint32_t Indent = 0x00200000;
constexpr std::uint32_t Duration = 0x00400000;
constexpr std::uint32_t Compact = 0x00800000;
constexpr std::uint32_t Date = 0x01000000;
constexpr std::uint32_t Time = 0x02000000;
constexpr std::uint32_t ProcessId = 0x04000000;
constexpr std::uint32_t ThreadId = 0x08000000;
constexpr std::uint32_t Elapsed = 0x10000000;
constexpr std::uint32_t Counter = 0x20000000;
} // namespace LogOption

} // namespace TarnLogging
