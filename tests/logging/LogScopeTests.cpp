// Function scopes and log calls: entry and exit lines, the scope text split, the last error, and
// what a record costs and answers while logging is switched off.
#include "LogFixture.h"

#include "logging/LogModule.h"
#include "orlin/Shared/Common/Utils/UtilsLib/Win32Exception.h"

#include <gmock/gmock.h>

#include <new>

#undef GetClassName

using namespace LogTest;
using TarnLogging::CLogFunction;
using TarnLogging::LogFormat;
namespace LogType = TarnLogging::LogType;
using ::testing::ElementsAre;

namespace {

constexpr std::uint32_t kIndent = 0x00200000;
constexpr std::uint32_t kCounter = 0x20000000;
constexpr std::uint32_t kDuration = 0x00400000;

// Lines without the microsecond counter (the first 11 characters with the counter option).
std::vector<std::wstring> WithoutCounter(const std::vector<std::wstring>& lines)
{
    std::vector<std::wstring> out;
    for (const auto& line : lines) {
        out.push_back(line.size() > 11 ? line.substr(11) : line);
    }
    return out;
}

} // namespace

struct SplitCase
{
    const wchar_t* scopeText;
    const wchar_t* className;
    const wchar_t* shortName;
};

class ScopeTextSplit : public ::testing::TestWithParam<SplitCase>
{};

TEST_P(ScopeTextSplit, GivesClassPartAndShortName)
{
    CLogFunction scope(nullptr, nullptr, GetParam().scopeText, 1);
    EXPECT_EQ(scope.GetClassName(), GetParam().className);
    EXPECT_EQ(scope.GetShortName(), GetParam().shortName);
}

INSTANTIATE_TEST_SUITE_P(Texts, ScopeTextSplit,
                         ::testing::Values(SplitCase{L"Kaltrix::IPPOperations::SetScheme", L"IPPOperations",
                                                     L"IPPOperations::SetScheme"},
                                           SplitCase{L"Kaltrix::GetDeviceLocaleStrings", L"Kaltrix",
                                                     L"Kaltrix::GetDeviceLocaleStrings"},
                                           SplitCase{L"ns::Tmpl<a::b, c<d>>::Run", L"Tmpl", L"Tmpl::Run"},
                                           SplitCase{L"GetStringLength", L"", L"GetStringLength"},
                                           SplitCase{L"::Global", L"", L"::Global"}));

TEST(ScopeTextSplitLimit, CutsTheCopiedTextAt255Characters)
{
    const std::wstring text = L"Ns::" + std::wstring(300, L'x');
    CLogFunction scope(nullptr, nullptr, text.c_str(), 1);
    EXPECT_EQ(scope.GetShortName(), text.substr(0, 255));
    EXPECT_EQ(scope.GetClassName(), L"Ns");
}

using LogScope = LogFixture;

TEST_F(LogScope, EntryAndExitLinesCarryLineShortNameAndIndentation)
{
    Configure(kScopesAndInfo, kIndent | kCounter);
    {
        auto outer = Scope(L"Kaltrix::IPPOperations::SetScheme", 120);
        LogFormat(outer, LogType::Info, 125, L"scheme %s port %d", L"ipps", 631);
        {
            auto inner = Scope(L"Kaltrix::IPPOperations::Encode", 300);
        }
    }
    EXPECT_THAT(WithoutCounter(Lines()),
                ElementsAre(L"0120: (->) IPPOperations::SetScheme", L"0125: (I0)   scheme ipps port 631",
                            L"0300: (->)   IPPOperations::Encode", L"      (<-)   IPPOperations::Encode",
                            L"      (<-) IPPOperations::SetScheme"));
}

TEST_F(LogScope, InfoIsWrittenWhenEntryAndExitAreNot)
{
    Configure(LogType::Info);
    {
        auto scope = Scope(L"Ns::C::F");
        LogFormat(scope, LogType::Info, 11, L"only %d", 1);
        LogFormat(scope, LogType::Error, 12, L"not this");
    }
    EXPECT_THAT(Lines(), ElementsAre(L"(I0) only 1"));
}

TEST_F(LogScope, InfoAboveTheDetailLevelIsDropped)
{
    Configure(LogType::Info, 0, 2);
    {
        auto scope = Scope(L"Ns::C::F");
        LogFormat(scope, LogType::Info | 2, 11, L"level two");
        LogFormat(scope, LogType::Info | 3, 12, L"level three");
    }
    EXPECT_THAT(Lines(), ElementsAre(L"(I2) level two"));
}

TEST_F(LogScope, LastErrorIsKeptByEveryLogCall)
{
    Configure(kScopesAndInfo);
    for (bool opened : {false, true}) { // the first record also opens and prepares the file
        SetLastError(5);
        auto scope = Scope(L"Ns::C::F");
        EXPECT_EQ(GetLastError(), 5u) << opened;
        LogFormat(scope, LogType::Info, 11, L"%s", L"text");
        EXPECT_EQ(GetLastError(), 5u) << opened;
        scope.LogString(LogType::Error, 12, L"plain", true);
        EXPECT_EQ(GetLastError(), 5u) << opened;
    }
    EXPECT_EQ(Lines().size(), 8u);
}

TEST_F(LogScope, ExitLineMarksAPendingWin32Exception)
{
    Configure(kScopesAndInfo);
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = 0xC0000094;
    {
        auto scope = Scope(L"Ns::C::F");
        TarnUtils::CWin32Exception pending(record);
        (void)pending;
    }
    {
        TarnUtils::CWin32Exception pending(record);
        auto scope = Scope(L"Ns::C::G");
        (void)pending;
    }
    EXPECT_THAT(Lines(), ElementsAre(L"(->) C::F", L"(<-) C::F", L"(->) C::G",
                                     L"(<-) C::G   *** UNHANDLED EXCEPTION PENDING ***"));
}

TEST_F(LogScope, ExitLineCarriesTheScopeDuration)
{
    Configure(LogType::Exit, kDuration);
    {
        auto scope = Scope(L"Ns::C::F");
        Sleep(20);
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::wstring start = L"(<-) C::F (Dur: ";
    ASSERT_EQ(lines[0].substr(0, start.size()), start);
    const long long micro = std::stoll(lines[0].substr(start.size()));
    EXPECT_GE(micro, 15000);
    EXPECT_LT(micro, 5000000);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), L" us) ");
}

TEST_F(LogScope, RecordsWithoutAModuleOrAfterItsDestructionAreDropped)
{
    Configure(kScopesAndInfo);
    alignas(TarnLogging::CLogModule) unsigned char storage[sizeof(TarnLogging::CLogModule)];
    auto* gone =
        new (storage) TarnLogging::CLogModule(std::string(fresh.name.begin(), fresh.name.end()).c_str(), L"");
    gone->~CLogModule();
    {
        CLogFunction scope(gone, &fresh.source, L"Ns::C::AfterDestruction", 1);
        LogFormat(scope, LogType::Error, 2, L"dropped");
        CLogFunction none(nullptr, &fresh.source, L"Ns::C::NoModule", 3);
        LogFormat(none, LogType::Error, 4, L"dropped");
    }
    EXPECT_FALSE(FileExists(logPath));
}

// Settings written before a call apply to that call; inside one outermost scope a module that
// found logging off keeps that answer for up to a second. (The finding covers the per-source-file
// settings of the whole process, so the types used here are ones that no other test enables.)
TEST_F(LogScope, OffFindingAnswersWithinTheOutermostScopeForUpToASecond)
{
    {
        auto outer = Scope(L"Ns::C::Outer");
        Configure(LogType::Entry | LogType::Exit | LogType::Warning);
        auto nested = Scope(L"Ns::C::Nested");
        LogFormat(nested, LogType::Warning, 2, L"still off");
    }
    EXPECT_FALSE(FileExists(logPath));
    {
        auto outer = Scope(L"Ns::C::Outer");
    }
    EXPECT_THAT(Lines(), ElementsAre(L"(->) C::Outer", L"(<-) C::Outer"));
}

TEST_F(LogScope, OffFindingExpiresAfterASecond)
{
    auto outer = Scope(L"Ns::C::Outer");
    Configure(LogType::Error);
    Sleep(1100);
    LogFormat(outer, LogType::Error, 2, L"seen %d", 2);
    EXPECT_THAT(Lines(), ElementsAre(L"(##) seen 2"));
}
