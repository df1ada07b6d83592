// What the tests that read the log files of a child run of their own program share: the logging
// settings key made for the run, the run itself, and the log file's lines.
#pragma once

#include <windows.h>
#include <cstddef>
#include <string>
#include <vector>

namespace ChildRun {

// A registry key that the test created, deleted again with everything below it. A key that was
// there before is only opened, and left in place.
class CreatedKey
{
public:
    CreatedKey(HKEY parent, const std::wstring& path);
    CreatedKey(const CreatedKey&) = delete;
    CreatedKey& operator=(const CreatedKey&) = delete;
    ~CreatedKey();
    HKEY Get() const { return key_; }
    // Sends the records of the given types of this module key's log module to file.
    void LogTo(const std::wstring& file, DWORD categories) const;

private:
    HKEY parent_;
    std::wstring path_;
    HKEY key_ = nullptr;
    bool created_ = false;
};

// Runs this program again with the given arguments and returns its exit code (-1 when it cannot be
// started or has not ended within the time-out).
DWORD RunSelf(const std::wstring& arguments, DWORD timeoutMs = 120000);

// A log file's lines: UTF-16 without byte-order mark, "\r\n" at each end. None for a missing file.
std::vector<std::wstring> ReadLines(const std::wstring& path);

// What a child run of this program wrote to a log file of its own through one log module.
struct ModuleLog
{
    DWORD exitCode;
    std::vector<std::wstring> lines;
};

// Runs this program again with the cases that filter names (disabled ones included), with the records
// of the given types of the log module written to a temporary file, which is read and deleted. The
// logging settings keys made for the run are deleted again.
ModuleLog RunSelfWithModuleLog(const std::wstring& filter, const std::wstring& module, DWORD categories);

std::size_t CountContaining(const std::vector<std::wstring>& lines, const std::wstring& part);

} // namespace ChildRun
