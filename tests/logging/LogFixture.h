// A fresh module whose settings live in its own module key and whose lines go to a file in a
// temporary folder.
#pragma once

#include "LogTestSupport.h"

#include "logging/LogFunction.h"
#include "logging/LogType.h"

#include <gtest/gtest.h>

namespace LogTest {

constexpr std::uint32_t kScopesAndInfo = TarnLogging::LogType::Entry | TarnLogging::LogType::Exit |
                                         TarnLogging::LogType::Info | TarnLogging::LogType::Error;

class LogFixture : public ::testing::Test
{
protected:
    LogFixture() : fresh(L"Mod"), logPath(dir.File(fresh.name + L".log")) {}

    // Settings of this module: what is written, how, and to the test's log file.
    void Configure(std::uint32_t categories, std::uint32_t options = 0, std::uint32_t detail = 0)
    {
        const std::wstring key = RegistryValues::ModuleKey(fresh.name);
        reg.SetDword(key, L"LogCategories", categories);
        reg.SetDword(key, L"LogOptions", options);
        reg.SetDword(key, L"LogInfoDetailLevel", detail);
        reg.SetString(key, L"LogFileName", logPath);
    }

    TarnLogging::CLogFunction Scope(const wchar_t* text, std::uint32_t line = 10)
    {
        return TarnLogging::CLogFunction(module(), &fresh.source, text, line);
    }

    TarnLogging::CLogModule* module() { return fresh.module.get(); }
    std::vector<std::wstring> Lines() { return ReadLines(logPath); }

    RegistryValues reg;
    TempFolder dir;
    FreshModule fresh;
    std::wstring logPath;
};

} // namespace LogTest
