#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

std::wstring SharedObjectName(const wchar_t* suffix)
{
    return L"kaltdm32[" + std::to_wstring(GetCurrentProcessId()) + L"]" + suffix;
}

bool MutexExists(const std::wstring& name)
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex) {
        CloseHandle(mutex);
    }
    return mutex != nullptr;
}

bool MappingExists(const std::wstring& name)
{
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (mapping) {
        CloseHandle(mapping);
    }
    return mapping != nullptr;
}

// Watches the places where a load could leave something: the software keys of both registry
// hives, and the folders where the library could create files (its log file's default folder,
// the temporary and application data folders, the current and the program's folder). Wine reports
// file changes only directly inside a watched folder, so each folder is watched by itself.
class TraceWatch
{
public:
    TraceWatch()
    {
        for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(hive, L"Software", 0, KEY_NOTIFY, &key) == ERROR_SUCCESS) {
                HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
                RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, event,
                                        TRUE);
                keys_.push_back(key);
                registryEvents_.push_back(event);
            }
        }
        for (const auto& folder : Folders()) {
            WatchFolder(folder);
        }
    }

    // The folders watched.
    static std::set<std::wstring> Folders()
    {
        std::set<std::wstring> folders{ProgramFolder()};
        wchar_t path[MAX_PATH] = {};
        GetSystemDirectoryW(path, MAX_PATH);
        folders.insert(std::wstring(path, 3)); // the system drive's root
        GetTempPathW(MAX_PATH, path);
        folders.insert(path);
        GetCurrentDirectoryW(MAX_PATH, path);
        folders.insert(path);
        for (int folder : {CSIDL_COMMON_APPDATA, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA}) {
            if (SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK) {
                folders.insert(path);
            }
        }
        return folders;
    }
    TraceWatch(const TraceWatch&) = delete;
    TraceWatch& operator=(const TraceWatch&) = delete;
    ~TraceWatch()
    {
        for (HKEY key : keys_) {
            RegCloseKey(key);
        }
        for (HANDLE event : registryEvents_) {
            CloseHandle(event);
        }
        for (HANDLE change : fileChanges_) {
            FindCloseChangeNotification(change);
        }
    }

    size_t Watches() const { return registryEvents_.size() + fileChanges_.size(); }
    // Notifications arrive asynchronously, so each check waits a little for one.
    bool RegistryChanged() const { return AnySignalled(registryEvents_); }
    bool FilesChanged() const { return AnySignalled(fileChanges_); }

private:
    void WatchFolder(const std::wstring& folder)
    {
        HANDLE change = FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
        if (change != INVALID_HANDLE_VALUE) {
            fileChanges_.push_back(change);
        }
    }
    static bool AnySignalled(const std::vector<HANDLE>& handles)
    {
        const DWORD result =
            WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, 500);
        return result < WAIT_OBJECT_0 + handles.size();
    }

    std::vector<HKEY> keys_;
    std::vector<HANDLE> registryEvents_;
    std::vector<HANDLE> fileChanges_;
};

const wchar_t* const kSharedObjects[] = {L"RegValuesLock", L"ExtMonitorLock"};
const wchar_t* const kSharedMappings[] = {L"RegValuesMappedFile", L"ExtMonitorMappedFile"};

TEST(LibraryLoad, LoadingAndUnloadingWithoutACallLeavesNoTrace)
{
    const std::wstring library = ProgramFolder() + L"\\kaltdm32.dll";
    TraceWatch watch;
    ASSERT_EQ(watch.Watches(), 2 + TraceWatch::Folders().size()) << "the watches could not all be set up";

    HMODULE module = LoadLibraryW(library.c_str());
    ASSERT_NE(module, nullptr) << "cannot load the library beside the test program, error " << GetLastError();
    for (const wchar_t* suffix : kSharedObjects) {
        EXPECT_TRUE(MutexExists(SharedObjectName(suffix))) << SharedObjectName(suffix) << " while loaded";
    }
    for (const wchar_t* suffix : kSharedMappings) {
        EXPECT_TRUE(MappingExists(SharedObjectName(suffix))) << SharedObjectName(suffix) << " while loaded";
    }
    ASSERT_TRUE(FreeLibrary(module));
    ASSERT_EQ(GetModuleHandleW(library.c_str()), nullptr) << "the library stayed loaded";

    for (const wchar_t* suffix : kSharedObjects) {
        EXPECT_FALSE(MutexExists(SharedObjectName(suffix))) << SharedObjectName(suffix) << " after unload";
    }
    for (const wchar_t* suffix : kSharedMappings) {
        EXPECT_FALSE(MappingExists(SharedObjectName(suffix))) << SharedObjectName(suffix) << " after unload";
    }
    EXPECT_FALSE(watch.RegistryChanged());
    EXPECT_FALSE(watch.FilesChanged());
}

// The watches above would see a trace if there were one.
TEST(LibraryLoad, TheTraceWatchSeesRegistryAndFileChanges)
{
    TraceWatch watch;
    ASSERT_EQ(watch.Watches(), 2 + TraceWatch::Folders().size());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\KaltrixTraceWatch", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KaltrixTraceWatch");
    EXPECT_TRUE(watch.RegistryChanged());

    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    ASSERT_NE(GetTempFileNameW(folder, L"klt", 0, file), 0u);
    DeleteFileW(file);
    EXPECT_TRUE(watch.FilesChanged());
}

} // namespace
