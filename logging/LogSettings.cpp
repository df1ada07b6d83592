#include "logging/LogSettings.h"

#include "logging/LogFileRecord.h"
#include "logging/LogType.h"

namespace TarnLogging {

std::wstring LogSettings::GetLogFilePath() const
{
    return logFile ? logFile->path : std::wstring();
}

// The information-level bits are always set, so only the bits above them can let a record of
// level 0 through.
std::uint32_t LogSettings::PassBits() const
{
    return categories & ~LogType::InfoLevelMask;
}

} // namespace TarnLogging
