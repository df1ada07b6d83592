// The settings block: what all log modules of the process share through the first named block,
// that is the table of log files and the per-source-file settings.
#pragma once

#include "logging/LogFileRecord.h"
#include "logging/LogSettings.h"
#include "logging/SharedMemBlockBase.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TarnLogging {

class RegValuesBlock : public CSharedMemBlockBase
{
public:
    RegValuesBlock();
    ~RegValuesBlock() override;

    static CSharedMemBlockBase* Create();

    // NULL for an empty name. Environment variables are expanded and the name lower-cased; the
    // record of that configured name is returned, made on first use. Records live with the block.
    LogFileRecord* FindOrAddLogFile(const std::wstring& name);

    // Reads the module key's subkeys: new names start as a copy of the module's settings, known
    // ones are read again only when their key changed since.
    void ReadSourceFileSettings(HKEY moduleKey, const std::wstring& moduleKeyPath,
                                const LogSettings& current);

    LogSettings* FindSourceFileSettings(const std::wstring& name);

    // The type bits that these settings or any source file's settings let through.
    std::uint32_t PassMask(const LogSettings& own) const;

    std::wstring exeFileName;

private:
    std::map<std::wstring, std::unique_ptr<LogSettings>> sourceFiles_;
    std::vector<std::unique_ptr<LogFileRecord>> logFiles_;
};

// Reads the four values of one key into the target; each value present overrides, an absent one
// keeps what the level above gave. A key without a file name keeps the parent's file.
void ReadLogSettings(HKEY key, const LogSettings* parent, LogSettings& target, RegValuesBlock& block);

} // namespace TarnLogging
