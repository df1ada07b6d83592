// What the library writes to its log while it makes collections, and its report of the collections
// that a host leaks when it unloads the library: read from the log files of a child run of this
// program.
#include "CollectionFixture.h"

#include <thread>

using namespace CollectionTest;

namespace {

// What the child does. It runs only when the parent test starts it.
TEST(LibraryLogChild, DISABLED_MakeCollectionsAndLeakOne)
{
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    ASSERT_TRUE(module);
    const Exports dll = ExportsOf(module);
    TempFile file(L"maps.xml", Utf8(DataMaps({MapElement(L"WS"), MapElement(L"OID")})));
    {
        FakeHost::FakeDevice device(L"192.0.2.30", true);
        ServeWs(device, L"SN:W;");
        ServeOid(device, L"O");
        device.NetAddress()->bWebServicePortAvailable = FALSE;
        Held<Kaltrix::DataCollection> collection;
        EXPECT_EQ(dll.fromFile(device.Address(), file.Path().c_str(), collection.Put(), nullptr), S_OK);
        EXPECT_EQ(ReadValue(collection.Get(), L"Map").text, L"OID");
        collection.Reset();
        device.NetAddress()->bWebServicePortAvailable = TRUE;

        std::thread([&] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            Held<Kaltrix::DataCollection> other;
            EXPECT_EQ(dll.fromFile(device.Address(), file.Path().c_str(), other.Put(), nullptr), S_OK);
            other.Reset();
            CoUninitialize();
        }).join();
    }
    // The leaked collection holds its OID provider and its data map: three objects.
    static FakeHost::FakeDevice leakedDevice;
    ServeOid(leakedDevice, L"L");
    Kaltrix::DataCollection* leaked = nullptr;
    EXPECT_EQ(dll.fromXml(leakedDevice.Address(), DataMaps({MapElement(L"OID")}).c_str(), &leaked, nullptr),
              S_OK);
    EXPECT_TRUE(FreeLibrary(module));
}

// A registry key that this test created, deleted again with everything below it.
class CreatedKey
{
public:
    explicit CreatedKey(const std::wstring& path) : path_(path)
    {
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        &disposition);
        created_ = disposition == REG_CREATED_NEW_KEY;
    }
    CreatedKey(const CreatedKey&) = delete;
    CreatedKey& operator=(const CreatedKey&) = delete;
    ~CreatedKey()
    {
        if (key_) {
            RegCloseKey(key_);
        }
        if (created_) {
            RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
        }
    }
    void LogTo(const std::wstring& file, DWORD categories) const
    {
        RegSetValueExW(key_, L"LogCategories", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&categories),
                       sizeof(categories));
        RegSetValueExW(key_, L"LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
    }

private:
    std::wstring path_;
    HKEY key_ = nullptr;
    bool created_ = false;
};

DWORD RunSelf(const std::wstring& arguments)
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return static_cast<DWORD>(-1);
    }
    WaitForSingleObject(process.hProcess, 120000);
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

TEST(LibraryLog, SkipsAndComFailuresAreLoggedAndEachLeakedObjectIsReportedOnce)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring stem =
        std::wstring(folder) + L"kalt-collection-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring dataModelLog = stem + L"-dm.log";
    const std::wstring utilsLog = stem + L"-utils.log";
    DeleteFileW(dataModelLog.c_str());
    DeleteFileW(utilsLog.c_str());
    {
        const std::wstring root = L"Software\\Vendral\\Tarn\\Logging";
        CreatedKey rootKey(root);
        CreatedKey exeKey(root + L"\\test_collection.exe");
        CreatedKey dataModel(root + L"\\test_collection.exe\\KaltrixDM");
        CreatedKey utils(root + L"\\test_collection.exe\\Utils");
        dataModel.LogTo(dataModelLog, 0x10 | 0x80); // info, error
        utils.LogTo(utilsLog, 0x80);                // error
        ASSERT_EQ(RunSelf(L"--gtest_also_run_disabled_tests --gtest_filter=LibraryLogChild.*"), 0u);
    }
    const auto dataModelLines = ReadLines(dataModelLog);
    const auto utilsLines = ReadLines(utilsLog);
    DeleteFileW(dataModelLog.c_str());
    DeleteFileW(utilsLog.c_str());
    ASSERT_FALSE(dataModelLines.empty()) << "the child wrote no log";

    EXPECT_EQ(CountContaining(dataModelLines, L"Skipping the WSPrint DataModel, webservice port not created. "
                                              L"bWebServicePortAvailable = FALSE"),
              1u);
    EXPECT_GE(CountContaining(dataModelLines, L"CoInitialize returned 80010106"), 1u)
        << "the file function on a thread of the multithreaded apartment";
    EXPECT_GE(CountContaining(dataModelLines, L"CoInitialize Passed"), 1u)
        << "the file function on a fresh thread";
    EXPECT_EQ(CountContaining(utilsLines, L"remains in object set with ref count of 1"), 3u)
        << "the leaked collection, its provider and its data map";
    EXPECT_EQ(CountContaining(utilsLines, L"remains in object set"), 3u);
}

} // namespace
