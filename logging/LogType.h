// The 32-bit type word of a log record. The bits that a module's LogCategories let through choose
// the tags at the head of the line.
#pragma once

#include <cstdint>

namespace TarnLogging {

namespace LogType {
constexpr std::uint32_t InfoLevelMask = 0x0000000F;
constexpr std::uint32_t Info = 0x00000010;
constexpr std::uint32_t Exception = 0x00000020;
constexpr std::uint32_t Warning = 0x00000040;
constexpr std::uint32_t Error = 0x00000080;
constexpr std::uint32_t State = 0x00000100;
constexpr std::uint32_t Debug = 0x00000200;
constexpr std::uint32_t Entry = 0x00000400;
constexpr std::uint32_t Exit = 0x00000800;
constexpr std::uint32_t ModuleLevelMask = 0x0000F000;
constexpr std::uint32_t CreateModuleKey = 0x01000000; // LogCategories only: a poll creates the module key
constexpr std::uint32_t Lock = 0x02000000;
constexpr std::uint32_t Parameters = 0x04000000;
constexpr std::uint32_t DebugOutput = 0x08000000;
constexpr std::uint32_t ErrorText = 0x20000000;
constexpr std::uint32_t Header = 0x40000000;
} // namespace LogType

} // namespace TarnLogging
