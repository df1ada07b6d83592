// The external monitor: which calls it receives for which flags, its replacement when the class id
// changes, and COM initialised by the library given back once, on its own thread.
#include "LogFixture.h"
#include "TestMonitor.h"

#include <gmock/gmock.h>

#include <optional>
#include <thread>

using namespace LogTest;
using TarnLogging::CLogFunction;
namespace LogType = TarnLogging::LogType;
using ::testing::ElementsAre;

namespace {

// A record of a new module polls the registry; an id that no component answers shuts the current
// monitor down and leaves none.
void RetireMonitor(RegistryValues& reg)
{
    reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorCLSID", kNoMonitorClass);
    FreshModule poller(L"Retire");
    CLogFunction scope(poller.module.get(), &poller.source, L"Ns::Retire::Poll", 1);
}

} // namespace

class LogMonitor : public LogFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); // the host's own
        first.emplace(kFirstMonitorClass, monitor);
        second.emplace(kSecondMonitorClass, other);
        ASSERT_TRUE(first->Registered());
        ASSERT_TRUE(second->Registered());
    }

    void TearDown() override
    {
        RetireMonitor(reg);
        fresh.module.reset();
        EXPECT_EQ(monitor.References(), 0) << "the library keeps no reference once shut down";
        EXPECT_EQ(other.References(), 0);
        first.reset();
        second.reset();
        CoUninitialize();
    }

    void UseMonitor(const CLSID& classId, std::uint32_t flags)
    {
        reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorCLSID", ClassIdText(classId));
        reg.SetDword(RegistryValues::ExeKey(), L"ExtMonitorFlags", flags);
        reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorParmFile", L"monitor.parms");
        Configure(LogType::Entry | LogType::Exit);
    }

    RecordingMonitor monitor;
    RecordingMonitor other;
    std::optional<RegisteredMonitorClass> first;
    std::optional<RegisteredMonitorClass> second;
};

TEST_F(LogMonitor, EntriesAndExitsWithoutClassChangesForFlags6)
{
    UseMonitor(kFirstMonitorClass, 6);
    {
        auto outer = Scope(L"Ns::Six::Outer");
        auto inner = Scope(L"Ns::Six::Inner");
    }
    EXPECT_THAT(monitor.Calls(), ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Enter(Six::Outer)",
                                             L"Enter(Six::Inner)", L"Exit(Six::Inner)", L"Exit(Six::Outer)"));
}

TEST_F(LogMonitor, ClassChangesOnlyWhenTheClassDiffersForFlags1)
{
    UseMonitor(kFirstMonitorClass, 1);
    {
        auto a = Scope(L"Ns::OneA::F");
    }
    {
        auto a = Scope(L"Ns::OneA::G");
    }
    {
        auto b = Scope(L"Ns::OneB::H");
        auto plain = Scope(L"PlainFunction");
    }
    EXPECT_THAT(monitor.Calls(), ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Class(OneA)",
                                             L"Class(OneB)", L"Class(<unknown>)"));
}

TEST_F(LogMonitor, NewClassIdShutsTheOldMonitorDownAndStartsTheNewOne)
{
    UseMonitor(kFirstMonitorClass, 2);
    {
        auto scope = Scope(L"Ns::Swap::Before");
    }
    reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorCLSID", ClassIdText(kSecondMonitorClass));
    FreshModule next(L"Next");
    reg.SetDword(RegistryValues::ModuleKey(next.name), L"LogCategories", LogType::Entry);
    {
        CLogFunction scope(next.module.get(), &next.source, L"Ns::Swap::After", 1);
    }
    EXPECT_THAT(monitor.Calls(), ElementsAre(L"Initialize(monitor.parms,monitor.parms)",
                                             L"Enter(Swap::Before)", L"Shutdown(" + ExeFileName() + L")"));
    EXPECT_THAT(other.Calls(),
                ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Enter(Swap::After)"));
}

// The library's CoInitialize for the monitor is given back by the first module destroyed on the
// thread that made it, and by no other: neither a second module nor a module on another thread
// may take the host's own initialisation away.
TEST(LogMonitorCom, ModulesGiveBackTheirComInitialisationOnceAndOnlyOnItsThread)
{
    RegistryValues reg;
    RecordingMonitor monitor;
    std::thread host([&] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        {
            RegisteredMonitorClass registered(kFirstMonitorClass, monitor);
            reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorCLSID", ClassIdText(kFirstMonitorClass));
            reg.SetDword(RegistryValues::ExeKey(), L"ExtMonitorFlags", 2);
            reg.SetDword(RegistryValues::ExeKey(), L"LogCategories", LogType::Entry);
            auto first = std::make_unique<FreshModule>(L"ComFirst");
            auto second = std::make_unique<FreshModule>(L"ComSecond");
            auto elsewhere = std::make_unique<FreshModule>(L"ComElsewhere");
            {
                CLogFunction scope(first->module.get(), &first->source, L"Ns::Com::Created", 1);
            }
            ASSERT_THAT(monitor.Calls(), ElementsAre(L"Initialize(,<unknown>)", L"Enter(Com::Created)"));

            std::thread other([&] {
                ASSERT_EQ(CoInitialize(nullptr), S_OK);
                elsewhere.reset();
                EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "another thread's COM was given back";
                CoUninitialize();
                CoUninitialize();
            });
            other.join();

            first.reset();
            second.reset();
            EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "the host's own COM was given back";
            CoUninitialize();
            RetireMonitor(reg);
        }
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    });
    host.join();
    EXPECT_EQ(monitor.References(), 0);
}
