// The live-object set's report at unload, read from the log file of a child run of this program
// that leaves counted objects behind.
#include "Kaltrix/IDisposable.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableSet.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class Leaked : public TarnUtils::CCountedObject<>
{};

// Counted only through the interface, not through CDisposable.
class Foreign : public IDisposable
{
public:
    long Dispose() override { return 0; }
    long DisposeAlias() override { return 0; }
    long AddRef() override { return 1; }
    long AddRefAlias() override { return 1; }
    bool SetKeepAlive(bool keep) override { return keep; }
    bool GetKeepAlive() override { return false; }
};

class Unnameable : public TarnUtils::CCountedObject<>
{
public:
    const char* GetTypeName() override { throw std::runtime_error("no name"); }
};

// Built before any counted object, so destroyed after the process-wide set has reported: it
// releases an object and makes a new one after the set is gone.
class LateHolder
{
public:
    ~LateHolder()
    {
        if (held_) {
            held_->Dispose();
            (new Leaked)->AddRef();
        }
    }
    void Hold(Leaked* object) { held_ = object; }

private:
    Leaked* held_ = nullptr;
};
LateHolder g_lateHolder;

// What the child does. It runs only when the parent test starts it.
TEST(UnloadReportChild, DISABLED_LeaveObjectsAlive)
{
    // Each object outlives the local set that reports it.
    {
        Foreign foreign;
        TarnUtils::CDisposableSet local;
        local.Insert(&foreign);
    }
    {
        Unnameable unnameable;
        TarnUtils::CDisposableSet local;
        local.Insert(&unnameable);
    }
    auto* leaked = new Leaked;
    leaked->AddRef();
    leaked->AddRef();
    auto* held = new Leaked;
    held->AddRef();
    g_lateHolder.Hold(held);
}

// A registry key that this test created, deleted again with everything below it.
class CreatedKey
{
public:
    CreatedKey(HKEY parent, const std::wstring& path)
    {
        DWORD disposition = 0;
        RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, &disposition);
        created_ = disposition == REG_CREATED_NEW_KEY;
        parent_ = parent;
        path_ = path;
    }
    CreatedKey(const CreatedKey&) = delete;
    CreatedKey& operator=(const CreatedKey&) = delete;
    ~CreatedKey()
    {
        if (key_) {
            RegCloseKey(key_);
        }
        if (created_) {
            RegDeleteTreeW(parent_, path_.c_str());
            RegDeleteKeyW(parent_, path_.c_str());
        }
    }
    HKEY Get() const { return key_; }

private:
    HKEY parent_ = nullptr;
    HKEY key_ = nullptr;
    std::wstring path_;
    bool created_ = false;
};

std::wstring ProgramPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Runs this program with the given arguments and returns its exit code.
DWORD RunSelf(const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + ProgramPath() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return static_cast<DWORD>(-1);
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = static_cast<DWORD>(-1);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

// The log file's lines: UTF-16 without byte-order mark, "\r\n" at each end.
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
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
        end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

size_t CountContaining(const std::vector<std::wstring>& lines, const std::wstring& part)
{
    size_t count = 0;
    for (const auto& line : lines) {
        count += line.find(part) != std::wstring::npos;
    }
    return count;
}

TEST(UnloadReport, EachObjectStillAliveAtUnloadGivesOneErrorLine)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring logFile =
        std::wstring(folder) + L"kalt-unload-report-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    DeleteFileW(logFile.c_str());
    {
        const std::wstring root = L"Software\\Vendral\\Tarn\\Logging";
        CreatedKey rootKey(HKEY_CURRENT_USER, root);
        CreatedKey exeKey(HKEY_CURRENT_USER, root + L"\\test_foundation.exe");
        CreatedKey moduleKey(HKEY_CURRENT_USER, root + L"\\test_foundation.exe\\Utils");
        ASSERT_NE(moduleKey.Get(), nullptr);
        const DWORD categories = 0x10 | 0x20 | 0x80 | 0x400 | 0x800; // info, exception, error, entry, exit
        RegSetValueExW(moduleKey.Get(), L"LogCategories", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&categories), sizeof(categories));
        RegSetValueExW(moduleKey.Get(), L"LogFileName", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(logFile.c_str()),
                       static_cast<DWORD>((logFile.size() + 1) * sizeof(wchar_t)));

        ASSERT_EQ(RunSelf(L"--gtest_also_run_disabled_tests --gtest_filter=UnloadReportChild.*"), 0u);
    }
    const auto lines = ReadLines(logFile);
    DeleteFileW(logFile.c_str());
    ASSERT_FALSE(lines.empty()) << "the child wrote no log";

    const std::wstring name = L"<GetTypeName(): class identification disabled, refer to IDisposableImpl>";
    EXPECT_EQ(CountContaining(lines, L"remains in object set with ref count of"), 2u);
    EXPECT_EQ(CountContaining(lines, L"(##) " + name + L" ("), 2u);
    EXPECT_EQ(CountContaining(lines, L") remains in object set with ref count of 2"), 1u)
        << "the leaked object";
    EXPECT_EQ(CountContaining(lines, L") remains in object set with ref count of 1"), 1u)
        << "the object that a static destructor released after the report";
    EXPECT_EQ(CountContaining(lines, L" remains in object set but could not be cast as CDisposable*"), 1u);
    EXPECT_EQ(CountContaining(lines, L"(EX) Exception caught in CDisposableSet::~CDisposableSet()"), 1u);
    EXPECT_EQ(CountContaining(lines, L"(->) CDisposableSet::~CDisposableSet"), 3u);
    EXPECT_EQ(CountContaining(lines, L"(<-) CDisposableSet::~CDisposableSet"), 3u);
    EXPECT_EQ(CountContaining(lines, L") ref is 2"), 1u) << "every change of a count writes one info line";
    EXPECT_GE(CountContaining(lines, L"(I0) " + name + L" ("), 3u);
}

} // namespace
