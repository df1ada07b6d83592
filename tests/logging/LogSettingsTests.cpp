// Where a module's settings come from: the levels of the registry, the two hives, the shared
// blocks and their names, and when the registry is read again.
#include "LogFixture.h"

#include <gmock/gmock.h>

using namespace LogTest;
using TarnLogging::CLogFunction;
using TarnLogging::LogFormat;
namespace LogType = TarnLogging::LogType;
using ::testing::ElementsAre;

namespace {

constexpr std::uint32_t kIndent = 0x00200000;

void WriteOne(TarnLogging::CLogModule* module, const TarnLogging::CLogSourceFile* source, const wchar_t* text)
{
    CLogFunction scope(module, source, L"Ns::C::F", 1);
    LogFormat(scope, LogType::Error, 2, L"%s", text);
}

} // namespace

using LogSettingsLevels = LogFixture;

TEST_F(LogSettingsLevels, EachLevelOverridesOnlyTheValuesItHolds)
{
    reg.SetDword(RegistryValues::ExeKey(), L"LogCategories", LogType::Error);
    reg.SetString(RegistryValues::ExeKey(), L"LogFileName", logPath);
    reg.SetDword(RegistryValues::ModuleKey(fresh.name), L"LogOptions", 0);
    const std::wstring quietSource = fresh.name + L"quiet.cpp";
    reg.SetDword(RegistryValues::ModuleKey(fresh.name) + L"\\" + quietSource, L"LogCategories",
                 LogType::Info);
    TarnLogging::CLogSourceFile quiet((L"some/folder/" + quietSource).c_str());

    WriteOne(module(), &fresh.source, L"module settings");
    WriteOne(module(), &quiet, L"source file settings let no error through");
    EXPECT_THAT(Lines(), ElementsAre(L"(##) module settings"));
}

TEST_F(LogSettingsLevels, ValuesOfAnotherTypeCountAsAbsent)
{
    reg.SetDword(RegistryValues::ExeKey(), L"LogCategories", LogType::Error);
    reg.SetString(RegistryValues::ExeKey(), L"LogFileName", logPath);
    reg.SetString(RegistryValues::ModuleKey(fresh.name), L"LogCategories", L"0");
    WriteOne(module(), &fresh.source, L"exe level categories");
    EXPECT_THAT(Lines(), ElementsAre(L"(##) exe level categories"));
}

TEST_F(LogSettingsLevels, CategoriesZeroEverywhereWriteNothing)
{
    Configure(0);
    {
        auto scope = Scope(L"Ns::C::F");
        LogFormat(scope, LogType::Info, 2, L"info");
        LogFormat(scope, LogType::Error, 3, L"error");
    }
    EXPECT_FALSE(FileExists(logPath));
}

TEST_F(LogSettingsLevels, ModulesNamingOneFileShareItsRecordAndIndentation)
{
    FreshModule other(L"Other");
    Configure(kScopesAndInfo, kIndent);
    reg.SetDword(RegistryValues::ModuleKey(other.name), L"LogCategories", kScopesAndInfo);
    reg.SetDword(RegistryValues::ModuleKey(other.name), L"LogOptions", kIndent);
    reg.SetString(RegistryValues::ModuleKey(other.name), L"LogFileName", logPath);
    {
        auto scope = Scope(L"Ns::C::F");
        WriteOne(other.module.get(), &other.source, L"from the other module");
    }
    EXPECT_THAT(Lines(), ElementsAre(L"(->) C::F", L"(->)   C::F", L"(##)     from the other module",
                                     L"(<-)   C::F", L"(<-) C::F"));
}

TEST_F(LogSettingsLevels, CategoryBit24CreatesTheModuleKey)
{
    reg.SetDword(L"", L"LogCategories", LogType::CreateModuleKey); // read from the root only
    reg.CreateKey(RegistryValues::ExeKey());
    ASSERT_FALSE(reg.KeyExists(RegistryValues::ModuleKey(fresh.name)));
    WriteOne(module(), &fresh.source, L"x");
    EXPECT_TRUE(reg.KeyExists(RegistryValues::ModuleKey(fresh.name)));
}

// A module named like the executable reads the exe key as its module key, so the exe key's
// subkeys are its per-source-file keys.
TEST_F(LogSettingsLevels, ModuleNamedLikeTheExecutableReadsTheExeKey)
{
    std::wstring exeBase = ExeFileName().substr(0, ExeFileName().find_last_of(L'.'));
    TarnLogging::CLogModule named(std::string(exeBase.begin(), exeBase.end()).c_str(), L"");
    const std::wstring sourceName = fresh.name + L"named.cpp";
    TarnLogging::CLogSourceFile source(sourceName.c_str());
    reg.SetDword(RegistryValues::ExeKey() + L"\\" + sourceName, L"LogCategories", LogType::Error);
    reg.SetString(RegistryValues::ExeKey() + L"\\" + sourceName, L"LogFileName", logPath);
    WriteOne(&named, &source, L"through the exe key");
    EXPECT_THAT(Lines(), ElementsAre(L"(##) through the exe key"));
}

// The poll interval is at least a second, so this test waits for the next poll.
TEST_F(LogSettingsLevels, ChangedSourceFileKeysAreReadAgainAtTheNextPoll)
{
    reg.SetDword(L"", L"LogParmsPollTime", 1);
    Configure(LogType::Error);
    const std::wstring sourceKey = RegistryValues::ModuleKey(fresh.name) + L"\\" + fresh.source.GetName();
    reg.SetDword(sourceKey, L"LogCategories", LogType::Error);
    WriteOne(module(), &fresh.source, L"first");

    // The module's own categories change, the source file key does not: its copy stays.
    reg.SetDword(RegistryValues::ModuleKey(fresh.name), L"LogCategories", LogType::Info);
    Sleep(1200);
    WriteOne(module(), &fresh.source, L"unchanged key, not read again");

    Sleep(20); // a later write time than the first read
    reg.SetDword(sourceKey, L"LogCategories", LogType::Info);
    Sleep(1200);
    WriteOne(module(), &fresh.source, L"changed key, read again");
    EXPECT_THAT(Lines(), ElementsAre(L"(##) first", L"(##) unchanged key, not read again"));
}

TEST(LogSettingsHives, LocalMachineIsReadOnlyWithoutACurrentUserRoot)
{
    RegistryValues machine(HKEY_LOCAL_MACHINE);
    TempFolder dir;
    FreshModule fresh(L"Hive");
    const std::wstring logPath = dir.File(L"hive.log");
    machine.SetDword(RegistryValues::ModuleKey(fresh.name), L"LogCategories", LogType::Error);
    machine.SetString(RegistryValues::ModuleKey(fresh.name), L"LogFileName", logPath);
    HKEY userRoot = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRoot, 0, KEY_READ, &userRoot) == ERROR_SUCCESS) {
        RegCloseKey(userRoot);
        GTEST_SKIP() << "another program holds logging settings under the current user";
    }
    WriteOne(fresh.module.get(), &fresh.source, L"from the local machine");
    EXPECT_THAT(ReadLines(logPath), ElementsAre(L"(##) from the local machine"));

    FreshModule second(L"Hive");
    machine.SetDword(RegistryValues::ModuleKey(second.name), L"LogCategories", LogType::Error);
    machine.SetString(RegistryValues::ModuleKey(second.name), L"LogFileName", logPath);
    RegistryValues user(HKEY_CURRENT_USER);
    user.CreateKey(L"");
    WriteOne(second.module.get(), &second.source, L"the current user's empty root wins");
    EXPECT_EQ(ReadLines(logPath).size(), 1u);
}

TEST(LogSharedBlocks, AreNamedAfterTheLibraryFileAndTheProcess)
{
    FreshModule fresh(L"Blocks");
    std::wstring exeBase = ExeFileName().substr(0, ExeFileName().find_last_of(L'.'));
    const std::wstring base = exeBase + L"[" + std::to_wstring(GetCurrentProcessId()) + L"]";
    for (const wchar_t* block : {L"RegValues", L"ExtMonitor"}) {
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, (base + block + L"Lock").c_str());
        EXPECT_NE(mutex, nullptr) << block;
        HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, (base + block + L"MappedFile").c_str());
        EXPECT_NE(mapping, nullptr) << block;
        if (mutex) {
            CloseHandle(mutex);
        }
        if (mapping) {
            CloseHandle(mapping);
        }
    }
}

// Each module keeps its own poll time: a change of one module's settings applies within the
// interval even when another module polled just before it.
TEST_F(LogSettingsLevels, EachModuleReadsItsChangedSettingsWithinThePollInterval)
{
    reg.SetDword(L"", L"LogParmsPollTime", 1);
    FreshModule other(L"Other");
    Configure(LogType::Error);
    const std::wstring otherKey = RegistryValues::ModuleKey(other.name);
    reg.SetDword(otherKey, L"LogCategories", LogType::Error);
    reg.SetString(otherKey, L"LogFileName", logPath);
    WriteOne(module(), &fresh.source, L"first");
    WriteOne(other.module.get(), &other.source, L"other first");

    reg.SetDword(otherKey, L"LogCategories", LogType::Info);
    Sleep(1200);
    WriteOne(module(), &fresh.source, L"second");
    WriteOne(other.module.get(), &other.source, L"other, switched off since");
    EXPECT_THAT(Lines(), ElementsAre(L"(##) first", L"(##) other first", L"(##) second"));
}

// While no record of the module has reached its file, every outermost call reads the registry.
TEST_F(LogSettingsLevels, SwitchedOffModuleReadsTheRegistryAtEveryCall)
{
    Configure(0);
    WriteOne(module(), &fresh.source, L"not yet");
    Configure(LogType::Error);
    WriteOne(module(), &fresh.source, L"now");
    EXPECT_THAT(Lines(), ElementsAre(L"(##) now"));
}
