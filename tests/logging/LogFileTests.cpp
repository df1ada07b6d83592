// Lines and the log file: prefix fields and tags, the header block, the size limit and roll-over,
// lines kept while the file cannot be opened, and the debugger copy.
#include "LogFixture.h"

#include "logging/Logging.h"

#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <regex>
#include <thread>

using namespace LogTest;
using TarnLogging::CLogFunction;
using TarnLogging::LogFormat;
namespace LogType = TarnLogging::LogType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr std::uint32_t kCreateNew = 0x00010000;
constexpr std::uint32_t kUniqueName = 0x00020000;
constexpr std::uint32_t kDebuggerCopy = 0x00080000;
constexpr std::uint32_t kIndent = 0x00200000;
constexpr std::uint32_t kCompact = 0x00800000;
constexpr std::uint32_t kDate = 0x01000000;
constexpr std::uint32_t kTime = 0x02000000;
constexpr std::uint32_t kProcessId = 0x04000000;
constexpr std::uint32_t kThreadId = 0x08000000;
constexpr std::uint32_t kElapsed = 0x10000000;
constexpr std::uint32_t kCounter = 0x20000000;

std::wstring Lower(std::wstring text)
{
    for (auto& c : text) {
        c = static_cast<wchar_t>(towlower(c));
    }
    return text;
}

std::wstring Pid()
{
    return std::to_wstring(GetCurrentProcessId());
}

std::wstring Tid()
{
    wchar_t text[32];
    _snwprintf(text, 32, L"%04X", static_cast<unsigned>(GetCurrentThreadId()));
    return text;
}

} // namespace

struct PrefixCase
{
    std::uint32_t options;
    std::wstring entryPattern; // the entry line of a scope at line 42
    std::wstring exitPattern;  // its exit line (line 0)
};

class LogPrefix : public LogFixture, public ::testing::WithParamInterface<PrefixCase>
{};

TEST_P(LogPrefix, FieldsAppearInTheirOrder)
{
    Configure(kScopesAndInfo, GetParam().options);
    {
        auto scope = Scope(L"Ns::C::F", 42);
        LogFormat(scope, LogType::Info, 43, L"inside");
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::wregex(GetParam().entryPattern))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[2], std::wregex(GetParam().exitPattern))) << lines[2];
}

INSTANTIATE_TEST_SUITE_P(
    Options, LogPrefix,
    ::testing::Values(
        PrefixCase{0, L"\\(->\\) C::F", L"\\(<-\\) C::F"},
        PrefixCase{kDate | kTime | kIndent, L"\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} \\(->\\) C::F",
                   L"\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} \\(<-\\) C::F"},
        PrefixCase{kDate | kTime | kCompact | kCounter, L"\\d{8}\\d{6}:\\d{10} 0042: \\(->\\) C::F",
                   L"\\d{8}\\d{6}:\\d{10}       \\(<-\\) C::F"},
        PrefixCase{kCounter, L"\\d{10} 0042: \\(->\\) C::F", L"\\d{10}       \\(<-\\) C::F"},
        PrefixCase{kElapsed, L"\\(\\d{6,} ms\\) \\(->\\) C::F", L"\\(0000\\d\\d ms\\) \\(<-\\) C::F"},
        PrefixCase{kProcessId | kThreadId, L"\\[" + Pid() + L"\\] \\{tid: 0x" + Tid() + L"\\} \\(->\\) C::F",
                   L"\\[" + Pid() + L"\\] \\{tid: 0x" + Tid() + L"\\} \\(<-\\) C::F"}));

// The indentation follows the tags, two blanks per open scope.
TEST_F(LogPrefix, NestedLinesIndentByTwoBlanksPerScope)
{
    Configure(kScopesAndInfo, kDate | kTime | kIndent);
    {
        auto outer = Scope(L"Ns::C::F");
        LogFormat(outer, LogType::Info, 2, L"one in");
        auto inner = Scope(L"Ns::C::G");
        LogFormat(inner, LogType::Info, 3, L"two in");
    }
    std::vector<std::wstring> rest;
    for (const auto& line : Lines()) {
        rest.push_back(line.substr(20)); // "yyyy/mm/dd hh:mm:ss "
    }
    EXPECT_THAT(rest, ElementsAre(L"(->) C::F", L"(I0)   one in", L"(->)   C::G", L"(I0)     two in",
                                  L"(<-)   C::G", L"(<-) C::F"));
}

// The indentation is the scope depth of the writing thread, whichever lines are switched on: entry
// lines without exit lines, or lines of another thread in the same file, do not move it.
TEST_F(LogPrefix, IndentationFollowsTheThreadsScopeDepthWhateverLinesAreWritten)
{
    Configure(LogType::Entry | LogType::Info, kIndent);
    for (int call = 0; call < 3; ++call) {
        auto scope = Scope(L"Ns::C::F");
        LogFormat(scope, LogType::Info, 2, L"in F");
    }
    {
        auto outer = Scope(L"Ns::C::Outer");
        std::thread other([&] {
            auto scope = Scope(L"Ns::C::OtherThread");
            LogFormat(scope, LogType::Info, 2, L"other thread");
        });
        other.join();
        LogFormat(outer, LogType::Info, 3, L"in Outer");
    }
    EXPECT_THAT(Lines(), ElementsAre(L"(->) C::F", L"(I0)   in F", L"(->) C::F", L"(I0)   in F", L"(->) C::F",
                                     L"(I0)   in F", L"(->) C::Outer", L"(->) C::OtherThread",
                                     L"(I0)   other thread", L"(I0)   in Outer"));
}

// However deep the calls nest, a line carries at most 64 levels of indentation.
TEST_F(LogPrefix, IndentationIsBounded)
{
    Configure(LogType::Entry | LogType::Info, kIndent);
    std::vector<std::unique_ptr<CLogFunction>> scopes;
    for (int depth = 0; depth < 100; ++depth) {
        scopes.push_back(std::make_unique<CLogFunction>(module(), &fresh.source, L"Ns::C::Deep", 1));
    }
    LogFormat(*scopes.back(), LogType::Info, 2, L"deepest");
    scopes.clear();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[64], L"(->) " + std::wstring(128, L' ') + L"C::Deep");
    EXPECT_EQ(lines[99], lines[64]);
    EXPECT_EQ(lines[100], L"(I0) " + std::wstring(128, L' ') + L"deepest");
}

TEST_F(LogPrefix, TagsFollowTheirFixedOrderForTheBitsLetThrough)
{
    const std::uint32_t all = 0x7FFFFFFF & ~LogType::DebugOutput;
    Configure(all & ~LogType::Warning, 0, 15); // the header bit also writes the header block
    {
        auto scope = Scope(L"Ns::C::F");
        const std::uint32_t type =
            (all & ~(LogType::Entry | LogType::Exit | LogType::InfoLevelMask | LogType::ModuleLevelMask)) |
            3 | 0x2000;
        LogFormat(scope, type, 2, L"every tag");
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7], L"(EX) (##) (++) (I3) (ST) (DB) (**) (LK) (IP) (M2) every tag");
}

TEST_F(LogPrefix, HeaderBlockOpensTheFile)
{
    Configure(kScopesAndInfo | LogType::Header);
    {
        auto scope = Scope(L"Ns::C::F");
    }
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].substr(0, 23 + wcslen(exe)), L"(++) Module File Name: " + std::wstring(exe));
    EXPECT_TRUE(std::regex_match(lines[0], std::wregex(L".* \\(\\d+ bytes\\)")));
    EXPECT_EQ(lines[1], L"(++)     Command Line: " + std::wstring(GetCommandLineW()));
    EXPECT_EQ(lines[2], L"(++)     File Version: 2.0.0.0 second");
    EXPECT_EQ(lines[3], L"(++)       Process ID: [" + Pid() + L"] ");
    EXPECT_EQ(lines[4], L"(++)         Built on: " + std::wstring(TARN_WIDEN(__DATE__)) + L" 12:34:56");
    EXPECT_EQ(Lower(lines[5]), Lower(L"(++)    Log File Name: <" + logPath + L">"));
    EXPECT_EQ(lines[6], L"(->) C::F");
}

TEST_F(LogPrefix, SizeLimitStopsTheFileWithOneLimitLine)
{
    Configure(LogType::Error, 1);
    auto scope = Scope(L"Ns::C::F");
    for (int i = 0; i < 40; ++i) {
        LogFormat(scope, LogType::Error, 2, L"line %02d of some length to fill the file", i);
    }
    const std::wstring text = ReadText(logPath);
    const std::wstring limit =
        L"*** FILE SIZE LIMIT REACHED, LOGGING DISABLED FOR " + fresh.name + L" MODULE ***";
    EXPECT_EQ(text.substr(text.size() - limit.size()), limit);
    EXPECT_EQ(text.find(limit), text.size() - limit.size());
    EXPECT_GE(text.size() * sizeof(wchar_t), 1024u);
    EXPECT_LT(text.size() * sizeof(wchar_t), 1024u + 200u + limit.size() * 2);
}

TEST_F(LogPrefix, SizeLimitWithRollOverStartsANewUniquelyNamedFile)
{
    Configure(LogType::Error | LogType::Header, 2 | kCreateNew | kUniqueName);
    {
        auto scope = Scope(L"Ns::C::F");
        for (int i = 0; i < 30; ++i) {
            LogFormat(scope, LogType::Error, 2, L"line %02d of some length to fill the file", i);
        }
    }
    const auto files = dir.Files();
    ASSERT_GE(files.size(), 2u);
    EXPECT_FALSE(FileExists(logPath)) << "unique names replace the configured one";
    int withHeader = 0;
    for (const auto& name : files) {
        const auto lines = ReadLines(dir.File(name));
        ASSERT_FALSE(lines.empty());
        withHeader += lines[0].find(L"(++) Module File Name: ") == 0 ? 1 : 0;
        EXPECT_EQ(Lower(lines[5]), Lower(L"(++)    Log File Name: <" + dir.File(name) + L">"));
    }
    EXPECT_EQ(withHeader, static_cast<int>(files.size()));
}

// Two modules on two threads share one file with a unique name that rolls over. While one of them
// prepares the file, the other must write neither to the configured name (a stray file) nor to
// the file that was already full.
TEST_F(LogPrefix, ModulesOnOtherThreadsWriteOnlyToThePreparedFile)
{
    const std::wstring configured = dir.File(L"shared.log");
    for (int round = 0; round < 20; ++round) {
        FreshModule first(L"Share");
        FreshModule second(L"Share");
        for (const FreshModule* each : {&first, &second}) {
            const std::wstring key = RegistryValues::ModuleKey(each->name);
            reg.SetDword(key, L"LogCategories", LogType::Error);
            reg.SetDword(key, L"LogOptions", kCreateNew | kUniqueName | 1);
            reg.SetString(key, L"LogFileName", configured);
        }
        std::atomic<int> ready{0};
        const auto write = [&](FreshModule& module) {
            ++ready;
            while (ready < 2) {
            }
            CLogFunction scope(module.module.get(), &module.source, L"Ns::C::F", 1);
            for (int i = 0; i < 40; ++i) {
                LogFormat(scope, LogType::Error, 2, L"line %02d of a length that fills the file soon", i);
            }
        };
        std::thread other([&] { write(second); });
        write(first);
        other.join();
        ASSERT_FALSE(FileExists(configured)) << "a line went to the configured name, round " << round;
    }
    const std::wstring limitText = L"*** FILE SIZE LIMIT REACHED, LOGGING DISABLED FOR ";
    for (const auto& name : dir.Files()) {
        const std::wstring text = ReadText(dir.File(name));
        const auto limit = text.find(limitText);
        if (limit != std::wstring::npos) {
            EXPECT_EQ(text.find(L"***", limit + limitText.size()) + 3, text.size())
                << "a line was written past the limit of " << std::string(name.begin(), name.end());
        }
    }
}

TEST_F(LogPrefix, LinesAreQueuedWhileAnotherHolderKeepsTheFile)
{
    Configure(LogType::Error);
    auto scope = Scope(L"Ns::C::F");
    LogFormat(scope, LogType::Error, 2, L"before");
    HANDLE held = CreateFileW(logPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        DebugOutputCapture debug;
        LogFormat(scope, LogType::Error, 3, L"queued");
        EXPECT_THAT(debug.Joined(), HasSubstr(L"Unable to open log file:\r\n<"));
        EXPECT_THAT(debug.Joined(), HasSubstr(L"[Err: 0x00000020] "));
    }
    CloseHandle(held);
    LogFormat(scope, LogType::Error, 4, L"after");
    EXPECT_THAT(Lines(), ElementsAre(L"(##) before", L"--- Queued Lines Start ---", L"(##) queued",
                                     L"--- Queued Lines End ---", L"(##) after"));
}

TEST_F(LogPrefix, QueueIsBoundedAndCountsWhatItDropped)
{
    const std::wstring folder = dir.File(L"later");
    logPath = folder + L"\\late.log";
    Configure(LogType::Error);
    auto scope = Scope(L"Ns::C::F");
    const std::size_t extra = 10;
    for (std::size_t i = 0; i < TarnLogging::CLogModule::kMaxQueuedLines + extra; ++i) {
        LogFormat(scope, LogType::Error, 2, L"line %d", static_cast<int>(i));
    }
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    LogFormat(scope, LogType::Error, 3, L"written");
    const auto lines = Lines();
    DeleteFileW(logPath.c_str());
    RemoveDirectoryW(folder.c_str());
    ASSERT_EQ(lines.size(), TarnLogging::CLogModule::kMaxQueuedLines + 4);
    EXPECT_EQ(lines.front(), L"--- Queued Lines Start ---");
    EXPECT_EQ(lines[1], L"(##) line 0");
    EXPECT_EQ(lines[lines.size() - 3], L"--- 10 Queued Lines Dropped ---");
    EXPECT_EQ(lines[lines.size() - 2], L"--- Queued Lines End ---");
    EXPECT_EQ(lines.back(), L"(##) written");
}

TEST_F(LogPrefix, BareFileNameIsCreatedInTheCurrentFolder)
{
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.Path().c_str()));
    logPath = fresh.name + L".log";
    Configure(LogType::Error);
    {
        auto scope = Scope(L"Ns::C::F");
        LogFormat(scope, LogType::Error, 2, L"here");
    }
    SetCurrentDirectoryW(previous);
    EXPECT_THAT(ReadLines(dir.File(fresh.name + L".log")), ElementsAre(L"(##) here"));
}

TEST_F(LogPrefix, LinesAreCopiedToTheDebuggerWhenAsked)
{
    Configure(LogType::Error | LogType::DebugOutput);
    DebugOutputCapture debug;
    {
        auto scope = Scope(L"Ns::C::F");
        LogFormat(scope, LogType::Error, 2, L"file only");
        LogFormat(scope, LogType::Error | LogType::DebugOutput, 3, L"both");
    }
    EXPECT_THAT(debug.Texts(), ElementsAre(L"(##) both\r\n"));
    EXPECT_THAT(Lines(), ElementsAre(L"(##) file only", L"(##) both"));

    FreshModule copying(L"Copy");
    reg.SetDword(RegistryValues::ModuleKey(copying.name), L"LogCategories", LogType::Error);
    reg.SetDword(RegistryValues::ModuleKey(copying.name), L"LogOptions", kDebuggerCopy);
    {
        CLogFunction scope(copying.module.get(), &copying.source, L"Ns::C::F", 1);
        LogFormat(scope, LogType::Error, 2, L"every line");
    }
    EXPECT_THAT(debug.Texts(), ElementsAre(L"(##) both\r\n", L"(##) every line\r\n"));
}

TEST(LogErrorText, GivesTheCodeItsMessageAndAnyLookupFailure)
{
    EXPECT_EQ(TarnLogging::CLogModule::FormatErrorText(0), L"");
    const std::wstring found = TarnLogging::CLogModule::FormatErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(found.substr(0, 18), L"[Err: 0x00000002] ");
    EXPECT_GT(found.size(), 18u);
    EXPECT_EQ(found.find(L"GLE"), std::wstring::npos);
    EXPECT_EQ(found.find(L"\r\n"), std::wstring::npos);
    const std::wstring unknown = TarnLogging::CLogModule::FormatErrorText(0x2000FFFF);
    const std::wstring expected = L"[Err: 0x2000FFFF] , [GLE: 0x0000013D] ";
    EXPECT_EQ(unknown.substr(0, expected.size()), expected);
}
