/*
 * Runs the test program again as a child process and turns what it logged into lines that a test
 * can count. RunSelfWithModuleLog drives the rest: it makes the registry keys that point one log
 * module at a temporary file, starts the child through RunSelf, and reads the file back with
 * ReadLines. The keys live in CreatedKey objects whose scope ends before the file is read, so the
 * settings are gone again by then.
 */
#include "support/ChildRun.h"

namespace ChildRun {

CreatedKey::CreatedKey(HKEY parent, const std::wstring& path) : parent_(parent), path_(path)
{
    // Starts at 0, which is not REG_CREATED_NEW_KEY, so a call that fails without setting it
    // leaves created_ false and the destructor deletes nothing.
    DWORD disposition = 0;
    RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, &disposition);
    created_ = disposition == REG_CREATED_NEW_KEY;
}

CreatedKey::~CreatedKey()
{
    if (key_) {
        RegCloseKey(key_);
    }
    // A key that was there before keeps its settings; the handle is closed in both cases.
    if (created_) {
        RegDeleteTreeW(parent_, path_.c_str());
        RegDeleteKeyW(parent_, path_.c_str());
    }
}

void CreatedKey::LogTo(const std::wstring& file, DWORD categories) const
{
    RegSetValueExW(key_, L"LogCategories", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&categories),
                   sizeof(categories));
    // The size of a REG_SZ value is in bytes and counts the ending null: a name of 3 characters is
    // stored as 8 bytes.
    RegSetValueExW(key_, L"LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                   static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
}

DWORD RunSelf(const std::wstring& arguments, DWORD timeoutMs)
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    // The quotes keep a program path with spaces together as the first argument. CreateProcessW
    // may write to the command line, so it gets the string's own buffer.
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return static_cast<DWORD>(-1);
    }
    WaitForSingleObject(process.hProcess, timeoutMs);
    DWORD exitCode = static_cast<DWORD>(-1);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

std::vector<std::wstring> ReadLines(const std::wstring& path)
{
    std::wstring text;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        text.resize(GetFileSize(file, nullptr) / sizeof(wchar_t));
        DWORD read = 0;
        ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
        text.resize(read / sizeof(wchar_t));
        CloseHandle(file);
    }
    std::vector<std::wstring> lines;
    // Stepping by 2 passes the "\r\n", so "a\r\nb\r\n" gives "a" and "b" with no empty line after
    // them. A last line without an ending is kept too.
    for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
        end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

ModuleLog RunSelfWithModuleLog(const std::wstring& filter, const std::wstring& module, DWORD categories)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring path(program);
    const std::wstring exe = path.substr(path.find_last_of(L"\\/") + 1);
    const std::wstring logFile = std::wstring(folder) + L"kalt-" + module + L"-" +
                                 std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount()) + L".log";
    // Clears a leftover file of the same name, so that the lines read later come from this run.
    DeleteFileW(logFile.c_str());
    ModuleLog log{static_cast<DWORD>(-1), {}};
    {
        const std::wstring root = L"Software\\Vendral\\Tarn\\Logging";
        // Parents come before children, and destruction runs in reverse, so the module key goes
        // first and a root key that was there before stays.
        CreatedKey rootKey(HKEY_CURRENT_USER, root);
        CreatedKey exeKey(HKEY_CURRENT_USER, root + L"\\" + exe);
        CreatedKey moduleKey(HKEY_CURRENT_USER, root + L"\\" + exe + L"\\" + module);
        if (!moduleKey.Get()) {
            return log;
        }
        moduleKey.LogTo(logFile, categories);
        log.exitCode = RunSelf(L"--gtest_also_run_disabled_tests --gtest_filter=" + filter, 60000);
    }
    log.lines = ReadLines(logFile);
    DeleteFileW(logFile.c_str());
    return log;
}

std::size_t CountContaining(const std::vector<std::wstring>& lines, const std::wstring& part)
{
    std::size_t count = 0;
    for (const auto& line : lines) {
        // Adds 1 for a line that holds the part, however often it occurs there.
        count += line.find(part) != std::wstring::npos;
    }
    return count;
}

} // namespace ChildRun
