// Shared pieces of the logging tests: registry values that clean up after themselves, a temporary
// folder, file reading, a capture of the debugger output, and fresh modules.
#pragma once

#include "logging/LogModule.h"
#include "logging/LogSourceFile.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace LogTest {

constexpr wchar_t kRoot[] = L"Software\\Vendral\\Tarn\\Logging";

std::wstring ExeFileName();
std::wstring UniqueName(const std::wstring& stem);

// Writes logging values under the root key and removes, when it goes, this program's exe key and
// every root value it wrote, then the root key and its parents if nothing else is left in them.
class RegistryValues
{
public:
    explicit RegistryValues(HKEY hive = HKEY_CURRENT_USER) : hive_(hive) {}
    ~RegistryValues();
    RegistryValues(const RegistryValues&) = delete;
    RegistryValues& operator=(const RegistryValues&) = delete;

    // below: "" for the root, else a path under the root (the exe key is ExeKey()).
    void SetDword(const std::wstring& below, const wchar_t* name, std::uint32_t value);
    void SetString(const std::wstring& below, const wchar_t* name, const std::wstring& value);
    void CreateKey(const std::wstring& below);
    bool KeyExists(const std::wstring& below) const;

    static std::wstring ExeKey() { return ExeFileName(); }
    static std::wstring ModuleKey(const std::wstring& module) { return ExeFileName() + L"\\" + module; }

private:
    std::wstring Path(const std::wstring& below) const;

    HKEY hive_;
    std::vector<std::wstring> rootValues_;
};

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
    std::vector<std::wstring> Files() const;

private:
    std::wstring path_;
};

bool FileExists(const std::wstring& path);
std::wstring ReadText(const std::wstring& path);
std::vector<std::wstring> ReadLines(const std::wstring& path);

// Collects what this thread sends to the debugger output while it lives.
class DebugOutputCapture
{
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::vector<std::wstring> Texts() const { return texts_; }
    std::wstring Joined() const;

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info);

    void* handler_;
    DWORD thread_;
    bool lastWasWide_ = false;
    std::vector<std::wstring> texts_;
};

// A module of its own name with a log source of its own name, so that no test meets another's
// per-source-file settings or log file records.
struct FreshModule
{
    explicit FreshModule(const std::wstring& stem);

    std::wstring name;
    std::unique_ptr<TarnLogging::CLogModule> module;
    TarnLogging::CLogSourceFile source;
};

} // namespace LogTest
