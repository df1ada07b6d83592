// The log file: preparing it when it must be (re)opened, the header block, appending each line
// with the size limit and roll-over, and the lines kept while the file cannot be opened.
#include "logging/LogFileRecord.h"
#include "logging/LogHelpers.h"
#include "logging/LogModule.h"
#include "logging/LogType.h"
#include "logging/RegValuesBlock.h"
#include "orlin/Shared/Common/Utils/UtilsLib/FileVersionInfo.h"
#include "src/Win32/Handle.h"
#include "src/Win32/SystemMessage.h"

#include <shlobj.h>

#include <vector>

namespace TarnLogging {

namespace {

constexpr DWORD kRetryMs = 30;
constexpr ULONGLONG kRetryForMs = 120;

// Bytes actually written; a failed write counts nothing.
std::uint32_t WriteText(HANDLE file, const std::wstring& text)
{
    if (text.empty()) {
        return 0;
    }
    DWORD written = 0;
    if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr)) {
        return 0;
    }
    return written;
}

std::wstring CommonAppDataFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder))) {
        return std::wstring();
    }
    return folder;
}

std::wstring LongPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH);
    return (length == 0 || length >= MAX_PATH) ? path : std::wstring(buffer, length);
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    return (length == 0 || length >= MAX_PATH) ? path : std::wstring(buffer, length);
}

// The file prepared for this record: a unique name when asked for, opened once so that it exists.
std::wstring CreateLogFile(const std::wstring& name, std::uint32_t options)
{
    const auto cut = name.find_last_of(L"\\/");
    const bool bare = cut == std::wstring::npos;
    std::wstring target = name;
    if (options & LogOption::UniqueName) {
        const std::wstring folder = bare ? CommonAppDataFolder() : name.substr(0, cut);
        const std::wstring file = bare ? name : name.substr(cut + 1);
        wchar_t unique[MAX_PATH] = {};
        if (GetTempFileNameW(folder.c_str(), file.c_str(), 0, unique) != 0) {
            target = LongPath(unique);
        }
    }
    const DWORD disposition = (options & LogOption::CreateNew) ? CREATE_ALWAYS : OPEN_ALWAYS;
    const Win32::Handle file(
        CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? FullPath(target) : std::wstring();
}

// Another writer holds the file without sharing while it writes one line, so a sharing violation
// is waited out for a while; any other failure ends the attempt at once.
HANDLE OpenLogFileForAppend(const std::wstring& path, std::uint32_t& size, DWORD& error)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            LARGE_INTEGER end = {};
            SetFilePointerEx(file, end, &end, FILE_END);
            size = end.QuadPart > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(end.QuadPart);
            return file;
        }
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION || GetTickCount64() - start >= kRetryForMs) {
            return INVALID_HANDLE_VALUE;
        }
        Sleep(kRetryMs);
    }
}

// The system's text for the code without its line end.
std::wstring MessageText(DWORD code)
{
    const Win32::SystemMessage message(code);
    const std::wstring_view text = message.Text();
    return std::wstring(text.substr(0, text.size() >= 2 ? text.size() - 2 : 0));
}

} // namespace

void CLogModule::PrepareLogFile(Applied& applied)
{
    if (applied.values.logFile != nullptr) {
        PrepareRecord(applied.values);
        return;
    }
    BlockLock lock(settingsBlock_);
    if (lock) {
        applied.live->mustOpen = false;
    }
}

// The file is made and its path published before the block lock is released, so that no module,
// on any thread, writes to the configured name or to the file that rolled over meanwhile.
void CLogModule::PrepareRecord(const LogSettings& settings)
{
    LogFileRecord* record = settings.logFile;
    {
        BlockLock lock(settingsBlock_);
        if (!lock || !record->mustOpen) {
            return;
        }
        const std::wstring prepared = CreateLogFile(record->path, settings.options);
        if (!prepared.empty()) {
            record->path = prepared;
        }
        record->size = 0;
        record->mustOpen = false;
    }
    if (settings.categories & LogType::Header) {
        WriteHeader(settings);
    }
}

void CLogModule::WriteHeader(const LogSettings& settings)
{
    const std::wstring exePath = GetExePath();
    std::wstring moduleLine = L"Module File Name: " + exePath;
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    if (GetFileAttributesExW(exePath.c_str(), GetFileExInfoStandard, &attributes)) {
        moduleLine += FormatText(L" (%ld bytes)", static_cast<long>(attributes.nFileSizeLow));
    }
    TarnUtils::CFileVersionInfo version(exePath.c_str());
    const wchar_t* fileVersion = version.GetFileVersion();
    std::wstring path;
    {
        BlockLock lock(settingsBlock_);
        path = settings.GetLogFilePath();
    }
    const std::wstring lines[] = {
        moduleLine,
        std::wstring(L"    Command Line: ") + GetCommandLineW(),
        std::wstring(L"    File Version: ") + (fileVersion ? fileVersion : L"<no version info>"),
        L"      Process ID: " + processIdText_,
        L"        Built on: " + buildStamp_,
        L"   Log File Name: <" + path + L">",
    };
    for (const auto& line : lines) {
        EmitLine(settings, LogType::Header, 0, line);
    }
}

void CLogModule::WriteToFile(const LogSettings& settings, const std::wstring& prefix,
                             const std::wstring& indent, const std::wstring& text)
{
    LogFileRecord* record = settings.logFile;
    if (record == nullptr) {
        return;
    }
    std::wstring path;
    std::uint32_t storedSize = 0;
    bool mustOpen = false;
    const auto readRecord = [&] {
        BlockLock lock(settingsBlock_);
        if (lock) {
            path = record->path;
            storedSize = record->size;
            mustOpen = record->mustOpen;
        }
        return static_cast<bool>(lock);
    };
    if (!readRecord()) {
        return;
    }
    if (mustOpen) {
        // Another module rolled the file over after this record's preparation.
        PrepareRecord(settings);
        if (!readRecord() || mustOpen) {
            return;
        }
    }
    const std::uint32_t limit = (settings.options & LogOption::SizeLimitKiB) * 1024;
    if (path.empty() || (limit != 0 && storedSize >= limit)) {
        return;
    }
    std::uint32_t size = 0;
    DWORD error = 0;
    const Win32::Handle file(OpenLogFileForAppend(path, size, error));
    if (!file) {
        QueueLine(prefix + indent + text + L"\r\n");
        OutputDebugStringW((L"Unable to open log file:\r\n<" + path + L">\r\n").c_str());
        OutputDebugStringW((FormatErrorText(error) + L"\r\n").c_str());
        return;
    }
    bool rolledOver = false;
    if (limit == 0 || size < limit) {
        size += FlushQueuedLines(file.Get());
        size += WriteText(file.Get(), prefix + indent);
        if (!text.empty()) {
            size += WriteText(file.Get(), text + L"\r\n");
        }
        if (limit != 0 && size >= limit) {
            WriteText(file.Get(),
                      FormatText(L"*** FILE SIZE LIMIT REACHED, LOGGING DISABLED FOR %s MODULE ***",
                                 name_.c_str()));
            rolledOver = (settings.options & LogOption::RollOver) == LogOption::RollOver;
        }
    }
    BlockLock lock(settingsBlock_);
    // A file that another module replaced meanwhile keeps the new file's count.
    if (lock && record->path == path) {
        record->size = rolledOver ? 0 : size;
        if (rolledOver) {
            record->mustOpen = true; // the next line starts a new, uniquely named file
        }
    }
}

std::uint32_t CLogModule::FlushQueuedLines(HANDLE file)
{
    if (queued_.empty()) {
        return 0;
    }
    if (droppedLines_ != 0) {
        queued_.push_back(FormatText(L"--- %u Queued Lines Dropped ---\r\n", droppedLines_));
    }
    queued_.push_back(L"--- Queued Lines End ---\r\n");
    std::uint32_t written = 0;
    while (!queued_.empty()) {
        written += WriteText(file, queued_.front());
        queued_.pop_front();
    }
    queuedBytes_ = 0;
    droppedLines_ = 0;
    return written;
}

// Bounded, so that a file that stays unavailable cannot grow the host's memory without end; the
// lines past the bound are counted and the count is written with the rest.
void CLogModule::QueueLine(const std::wstring& line)
{
    if (queued_.empty()) {
        queued_.push_back(L"--- Queued Lines Start ---\r\n");
        queuedBytes_ = 0;
        droppedLines_ = 0;
    }
    const std::size_t bytes = line.size() * sizeof(wchar_t);
    if (queued_.size() > kMaxQueuedLines || queuedBytes_ + bytes > kMaxQueuedBytes) {
        ++droppedLines_;
        return;
    }
    queued_.push_back(line);
    queuedBytes_ += bytes;
}

std::wstring CLogModule::FormatErrorText(DWORD code)
{
    if (code == 0) {
        return std::wstring();
    }
    SetLastError(code);
    std::wstring text = FormatText(L"[Err: 0x%08X] ", static_cast<unsigned>(code)) + MessageText(code);
    const DWORD after = GetLastError();
    if (after != code) {
        text += FormatText(L", [GLE: 0x%08X] %s ", static_cast<unsigned>(after), MessageText(after).c_str());
    }
    return text;
}

} // namespace TarnLogging
