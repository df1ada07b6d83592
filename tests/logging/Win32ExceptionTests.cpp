// Structured exceptions as standard exceptions: the mapping of exception records, the live count,
// a real fault inside a log record, and faults outside records left to their own handlers.
#include "LogFixture.h"

#include "orlin/Shared/Common/Utils/UtilsLib/AccessViolation.h"
#include "orlin/Shared/Common/Utils/UtilsLib/Win32Exception.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace LogTest;
using TarnLogging::LogFormat;
using TarnUtils::CAccessViolation;
using TarnUtils::CWin32Exception;
namespace LogType = TarnLogging::LogType;
using ::testing::ElementsAre;

namespace {

EXCEPTION_RECORD Record(DWORD code, std::initializer_list<ULONG_PTR> parameters = {})
{
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = code;
    record.ExceptionAddress = reinterpret_cast<void*>(0x401000);
    for (ULONG_PTR parameter : parameters) {
        record.ExceptionInformation[record.NumberParameters++] = parameter;
    }
    return record;
}

// Under user-mode emulation a machine fault arrives as some other exception, so the tests that
// fault for real run only where the code runs natively.
bool FaultsAreEmulated()
{
    const char* emulated = std::getenv("KALT_EMULATED");
    return emulated != nullptr && std::string(emulated) == "1";
}

// A page that faults on every access.
class NoAccessPage
{
public:
    NoAccessPage() : page_(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS)) {}
    ~NoAccessPage() { VirtualFree(page_, 0, MEM_RELEASE); }
    NoAccessPage(const NoAccessPage&) = delete;
    NoAccessPage& operator=(const NoAccessPage&) = delete;
    const wchar_t* Text() const { return static_cast<const wchar_t*>(page_); }

private:
    void* page_;
};

} // namespace

struct TranslationCase
{
    DWORD code;
    const wchar_t* message;
};

class TranslateStructuredException : public ::testing::TestWithParam<TranslationCase>
{};

TEST_P(TranslateStructuredException, ThrowsAWin32ExceptionWithMessageAddressAndCode)
{
    EXCEPTION_RECORD record = Record(GetParam().code);
    EXCEPTION_POINTERS pointers = {&record, nullptr};
    try {
        TarnUtils::TranslateStructuredException(record.ExceptionCode, &pointers);
        FAIL() << "nothing thrown";
    } catch (const CAccessViolation&) {
        FAIL() << "an access violation for another code";
    } catch (const CWin32Exception& thrown) {
        EXPECT_STREQ(thrown.GetMessageText(), GetParam().message);
        EXPECT_EQ(thrown.GetCode(), GetParam().code);
        EXPECT_EQ(thrown.GetAddress(), record.ExceptionAddress);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, TranslateStructuredException,
                         ::testing::Values(TranslationCase{0xC0000094, L"Division by zero"},
                                           TranslationCase{0xC0000095, L"Win32 exception"},
                                           TranslationCase{0xC000001D, L"Win32 exception"}));

TEST(TranslateAccessViolation, CarriesTheAccessKindAndTheAddressAccessed)
{
    struct Case
    {
        ULONG_PTR kind;
        ULONG_PTR address;
        bool write;
    };
    for (const Case& c : {Case{1, 0, true}, Case{0, 0x1234, false}, Case{8, 0x5678, false}}) {
        EXCEPTION_RECORD record = Record(0xC0000005, {c.kind, c.address});
        EXCEPTION_POINTERS pointers = {&record, nullptr};
        try {
            TarnUtils::TranslateStructuredException(record.ExceptionCode, &pointers);
        } catch (const CAccessViolation& thrown) {
            EXPECT_STREQ(thrown.GetMessageText(), L"Access violation");
            EXPECT_EQ(thrown.IsWrite(), c.write) << c.kind;
            EXPECT_EQ(thrown.GetFaultAddress(), reinterpret_cast<const void*>(c.address));
            EXPECT_EQ(thrown.GetCode(), 0xC0000005u);
        }
    }
}

TEST(Win32ExceptionCount, CountsEveryLiveObjectAndCopy)
{
    const auto before = CWin32Exception::GetLiveCount();
    {
        const EXCEPTION_RECORD record = Record(0xC0000005, {0, 0});
        CAccessViolation violation(record);
        CWin32Exception copy(violation);
        CAccessViolation second(violation);
        EXPECT_EQ(CWin32Exception::GetLiveCount(), before + 3);
    }
    EXPECT_EQ(CWin32Exception::GetLiveCount(), before);
}

using LogRecordFault = LogFixture;

TEST_F(LogRecordFault, FaultWhileFormattingIsReportedAndTheCallerGoesOn)
{
    if (FaultsAreEmulated()) {
        GTEST_SKIP() << "machine faults are not delivered faithfully under user-mode emulation";
    }
    Configure(LogType::Error);
    NoAccessPage page;
    auto scope = Scope(L"Ns::C::F");
    {
        DebugOutputCapture debug;
        SetLastError(7);
        LogFormat(scope, LogType::Error, 2, L"text %s", page.Text());
        EXPECT_EQ(GetLastError(), 7u);
        EXPECT_THAT(debug.Texts(), ElementsAre(L"Exception Exit: InternalLogFormattedString (",
                                               L"Access violation", L")\r\n"));
    }
    EXPECT_EQ(CWin32Exception::GetLiveCount(), 0);
    LogFormat(scope, LogType::Error, 3, L"next %d", 3);
    FreshModule other(L"AfterFault"); // the settings block's lock was given back
    reg.SetDword(RegistryValues::ModuleKey(other.name), L"LogCategories", LogType::Error);
    reg.SetString(RegistryValues::ModuleKey(other.name), L"LogFileName", logPath);
    {
        TarnLogging::CLogFunction otherScope(other.module.get(), &other.source, L"Ns::C::G", 1);
        LogFormat(otherScope, LogType::Error, 4, L"other module");
    }
    EXPECT_THAT(Lines(), ElementsAre(L"(##) next 3", L"(##) other module"));
}

TEST_F(LogRecordFault, FaultInAPlainTextIsReportedAsSuch)
{
    if (FaultsAreEmulated()) {
        GTEST_SKIP() << "machine faults are not delivered faithfully under user-mode emulation";
    }
    Configure(LogType::Error);
    NoAccessPage page;
    auto scope = Scope(L"Ns::C::F");
    DebugOutputCapture debug;
    scope.LogString(LogType::Error, 2, page.Text(), true);
    EXPECT_THAT(debug.Texts(),
                ElementsAre(L"Exception Exit: InternalLogSimpleString (", L"Access violation", L")\r\n"));
}

// A record that the detail level drops is not formatted, so its arguments are never read.
TEST_F(LogRecordFault, InformationAboveTheDetailLevelIsDroppedUnformatted)
{
    if (FaultsAreEmulated()) {
        GTEST_SKIP() << "machine faults are not delivered faithfully under user-mode emulation";
    }
    Configure(LogType::Info, 0, 1);
    NoAccessPage page;
    auto scope = Scope(L"Ns::C::F");
    DebugOutputCapture debug;
    LogFormat(scope, LogType::Info | 2, 2, L"text %s", page.Text());
    LogFormat(scope, LogType::Info | 1, 3, L"level %d", 1);
    EXPECT_TRUE(debug.Texts().empty()) << debug.Joined();
    EXPECT_THAT(Lines(), ElementsAre(L"(I1) level 1"));
}

// Another thread's fault, raised while a record is under way, goes to that thread's own handler.
TEST_F(LogRecordFault, FaultsOutsideARecordAreLeftToTheirHandlers)
{
    if (FaultsAreEmulated()) {
        GTEST_SKIP() << "machine faults are not delivered faithfully under user-mode emulation";
    }
    Configure(LogType::Error);
    auto scope = Scope(L"Ns::C::F");
    LogFormat(scope, LogType::Error, 2, L"file prepared");
    HANDLE held = CreateFileW(logPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::atomic<bool> done{false};
    std::atomic<int> handled{0};
    std::thread prober([&] {
        while (!done) {
            handled += IsBadReadPtr(nullptr, 4) ? 1 : 0; // faults inside, and handles its own fault
        }
    });
    LogFormat(scope, LogType::Error, 3, L"waits about 120 ms for the file");
    done = true;
    prober.join();
    CloseHandle(held);
    EXPECT_GT(handled.load(), 0);
}
