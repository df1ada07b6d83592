// String values of version resources.
#include "LogTestSupport.h"

#include "orlin/Shared/Common/Utils/UtilsLib/FileVersionInfo.h"

#include <gtest/gtest.h>

using namespace LogTest;
using TarnUtils::CFileVersionInfo;

namespace {

std::wstring ProgramFolderFile(const std::wstring& name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

std::wstring Text(const wchar_t* value)
{
    return value ? value : L"<null>";
}

} // namespace

TEST(FileVersionInfo, ReadsTheLibrarysOwnResource)
{
    CFileVersionInfo info(ProgramFolderFile(L"kaltdm32.dll").c_str());
    EXPECT_EQ(Text(info.GetFileVersion()), L"0.1.0.0");
    EXPECT_EQ(Text(info.GetCompanyName()), L"Vendral");
    EXPECT_EQ(Text(info.GetProductName()), L"Kaltrix");
    EXPECT_EQ(Text(info.GetValue(L"OriginalFilename")), L"kaltdm32.dll");
    ASSERT_NE(info.GetRoot(), nullptr);
    EXPECT_EQ(info.GetRoot()->dwFileVersionMS, 0x00000001u);
}

// A later translation that defines a value wins; a value that only an earlier one defines stays.
TEST(FileVersionInfo, SecondTranslationWinsWhereBothDefineAValue)
{
    CFileVersionInfo info(ProgramFolderFile(ExeFileName()).c_str());
    EXPECT_EQ(Text(info.GetFileVersion()), L"2.0.0.0 second");
    EXPECT_EQ(Text(info.GetProductName()), L"Second Product");
    EXPECT_EQ(Text(info.GetCompanyName()), L"First Company");
    EXPECT_EQ(info.GetFileDescription(), nullptr);
}

TEST(FileVersionInfo, FileWithoutAResourceOrNoPathGivesNullEverywhere)
{
    TempFolder dir;
    const std::wstring plain = dir.File(L"plain.txt");
    HANDLE file = CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "text", 4, &written, nullptr);
    CloseHandle(file);
    for (const wchar_t* path : {plain.c_str(), static_cast<const wchar_t*>(nullptr)}) {
        CFileVersionInfo info(path);
        EXPECT_EQ(info.GetFileVersion(), nullptr);
        EXPECT_EQ(info.GetCompanyName(), nullptr);
        EXPECT_EQ(info.GetValue(L"FileVersion"), nullptr);
        EXPECT_EQ(info.GetValue(nullptr), nullptr);
        EXPECT_EQ(info.GetRoot(), nullptr);
    }
}
