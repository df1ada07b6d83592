#include "LogTestSupport.h"

#include <atomic>
#include <fstream>

namespace LogTest {

namespace {

std::atomic<DebugOutputCapture*> g_capture{nullptr};

bool KeyIsEmpty(HKEY hive, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD subkeys = 0;
    DWORD values = 0;
    const LONG status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                         nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c));
    }
    return out;
}

} // namespace

std::wstring ExeFileName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text = path;
    return text.substr(text.find_last_of(L"\\/") + 1);
}

std::wstring UniqueName(const std::wstring& stem)
{
    static std::atomic<int> counter{0};
    return stem + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

RegistryValues::~RegistryValues()
{
    RegDeleteTreeW(hive_, Path(ExeKey()).c_str());
    RegDeleteKeyW(hive_, Path(ExeKey()).c_str());
    HKEY root = nullptr;
    if (RegOpenKeyExW(hive_, kRoot, 0, KEY_SET_VALUE, &root) == ERROR_SUCCESS) {
        for (const auto& name : rootValues_) {
            RegDeleteValueW(root, name.c_str());
        }
        RegCloseKey(root);
    }
    for (const wchar_t* path :
         {L"Software\\Vendral\\Tarn\\Logging", L"Software\\Vendral\\Tarn", L"Software\\Vendral"}) {
        if (KeyIsEmpty(hive_, path)) {
            RegDeleteKeyW(hive_, path);
        }
    }
}

std::wstring RegistryValues::Path(const std::wstring& below) const
{
    return below.empty() ? std::wstring(kRoot) : std::wstring(kRoot) + L"\\" + below;
}

void RegistryValues::CreateKey(const std::wstring& below)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(hive_, Path(below).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegCloseKey(key);
    }
}

bool RegistryValues::KeyExists(const std::wstring& below) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive_, Path(below).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

void RegistryValues::SetDword(const std::wstring& below, const wchar_t* name, std::uint32_t value)
{
    if (below.empty()) {
        rootValues_.push_back(name);
    }
    const DWORD data = value;
    RegSetKeyValueW(hive_, Path(below).c_str(), name, REG_DWORD, &data, sizeof(data));
}

void RegistryValues::SetString(const std::wstring& below, const wchar_t* name, const std::wstring& value)
{
    if (below.empty()) {
        rootValues_.push_back(name);
    }
    RegSetKeyValueW(hive_, Path(below).c_str(), name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    path_ = std::wstring(base) + UniqueName(L"kaltlog");
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    for (const auto& name : Files()) {
        DeleteFileW(File(name).c_str());
    }
    RemoveDirectoryW(path_.c_str());
}

std::vector<std::wstring> TempFolder::Files() const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ReadText(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::wstring();
    }
    std::wstring text;
    wchar_t buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        text.append(buffer, got / sizeof(wchar_t));
    }
    CloseHandle(file);
    return text;
}

std::vector<std::wstring> ReadLines(const std::wstring& path)
{
    const std::wstring text = ReadText(path);
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

DebugOutputCapture::DebugOutputCapture() : handler_(nullptr), thread_(GetCurrentThreadId())
{
    g_capture = this;
    handler_ = AddVectoredExceptionHandler(1, &Handler);
}

DebugOutputCapture::~DebugOutputCapture()
{
    RemoveVectoredExceptionHandler(handler_);
    g_capture = nullptr;
}

std::wstring DebugOutputCapture::Joined() const
{
    std::wstring all;
    for (const auto& text : texts_) {
        all += text;
    }
    return all;
}

// The debugger output arrives as an exception that a vectored handler sees before the system
// handles it: the wide form where the system raises one, and the 8-bit form always.
LONG CALLBACK DebugOutputCapture::Handler(EXCEPTION_POINTERS* info)
{
    constexpr DWORD kAnsi = 0x40010006;
    constexpr DWORD kWide = 0x4001000A;
    DebugOutputCapture* capture = g_capture;
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (capture == nullptr || capture->thread_ != GetCurrentThreadId() || record.NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (record.ExceptionCode == kWide) {
        capture->texts_.push_back(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]));
        capture->lastWasWide_ = true;
    } else if (record.ExceptionCode == kAnsi) {
        const std::string text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
        if (capture->lastWasWide_ && !capture->texts_.empty() && Narrow(capture->texts_.back()) == text) {
            capture->lastWasWide_ = false;
        } else {
            capture->texts_.push_back(std::wstring(text.begin(), text.end()));
            capture->lastWasWide_ = false;
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

FreshModule::FreshModule(const std::wstring& stem)
    : name(UniqueName(stem)), module(std::make_unique<TarnLogging::CLogModule>(
                                  std::string(name.begin(), name.end()).c_str(), L"12:34:56")),
      source((L"tests/logging/" + name + L".cpp").c_str())
{}

} // namespace LogTest
