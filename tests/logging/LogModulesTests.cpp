// The library's three modules, and what loading and unloading the library leaves behind.
#include "LogTestSupport.h"

#include "logging/Logging.h"

#include <gmock/gmock.h>

using namespace LogTest;
namespace LogType = TarnLogging::LogType;
using ::testing::ElementsAre;

namespace {

std::wstring ProgramFolderFile(const std::wstring& name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

bool NamedObjectExists(const std::wstring& name)
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex != nullptr) {
        CloseHandle(mutex);
    }
    return mutex != nullptr;
}

} // namespace

TEST(LogModules, EachComponentWritesThroughItsOwnModuleKey)
{
    RegistryValues reg;
    TempFolder dir;
    reg.SetDword(RegistryValues::ExeKey(), L"LogCategories", LogType::Error);
    struct Case
    {
        TarnLogging::CLogModule* module;
        const wchar_t* name;
    };
    const Case cases[] = {{TarnLogging::g_pKaltrixDM, L"KaltrixDM"},
                          {TarnLogging::g_pUtils, L"Utils"},
                          {TarnLogging::g_pKaltrixResolver, L"KaltrixResolver"}};
    for (const auto& c : cases) {
        reg.SetString(RegistryValues::ModuleKey(c.name), L"LogFileName",
                      dir.File(std::wstring(c.name) + L".log"));
    }
    TarnLogging::CLogSourceFile source(L"tests/logging/LogModulesTests.cpp");
    for (const auto& c : cases) {
        ASSERT_NE(c.module, nullptr) << c.name;
        TarnLogging::CLogFunction scope(c.module, &source, L"Ns::C::F", 1);
        TarnLogging::LogFormat(scope, LogType::Error, 2, L"through %s", c.name);
    }
    for (const auto& c : cases) {
        EXPECT_THAT(ReadLines(dir.File(std::wstring(c.name) + L".log")),
                    ElementsAre(L"(##) through " + std::wstring(c.name)));
    }
}

TEST(LogModules, LoadingAndUnloadingTheLibraryLeavesNoNamedObject)
{
    RegistryValues reg;
    const bool keyBefore = reg.KeyExists(RegistryValues::ExeKey());
    HMODULE library = LoadLibraryW(ProgramFolderFile(L"kaltdm32.dll").c_str());
    ASSERT_NE(library, nullptr);
    const std::wstring base = L"kaltdm32[" + std::to_wstring(GetCurrentProcessId()) + L"]";
    EXPECT_TRUE(NamedObjectExists(base + L"RegValuesLock"));
    EXPECT_TRUE(NamedObjectExists(base + L"ExtMonitorLock"));
    ASSERT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(NamedObjectExists(base + L"RegValuesLock"));
    EXPECT_FALSE(NamedObjectExists(base + L"ExtMonitorLock"));
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, (base + L"RegValuesMappedFile").c_str());
    EXPECT_EQ(mapping, nullptr);
    EXPECT_EQ(reg.KeyExists(RegistryValues::ExeKey()), keyBefore) << "loading touches no registry key";
}
