// The external monitor, a real apartment-threaded in-process component: which calls it receives for
// which flags, its replacement when the class id changes, the thread that it is called on, and the
// host's threads, whose COM the library leaves alone.
#include "LogFixture.h"
#include "TestMonitor.h"

#include "Kaltrix/CacheProviders.h"
#include "logging/ExtMonitorThread.h"
#include "support/ProductLibrary.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

using namespace LogTest;
using TarnLogging::CLogFunction;
namespace LogType = TarnLogging::LogType;
using ::testing::Contains;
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
    void SetUp() override { ASSERT_TRUE(classes.Registered()); }

    void TearDown() override
    {
        RetireMonitor(reg);
        EXPECT_TRUE(MonitorReleased()) << "the library keeps no reference once shut down";
        fresh.module.reset();
    }

    void UseMonitor(int which, std::uint32_t flags)
    {
        reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorCLSID", MonitorClassText(which));
        reg.SetDword(RegistryValues::ExeKey(), L"ExtMonitorFlags", flags);
        reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorParmFile", L"monitor.parms");
        Configure(LogType::Entry | LogType::Exit);
    }

    RegisteredMonitorClasses classes;
};

TEST_F(LogMonitor, EntriesAndExitsWithoutClassChangesForFlags6)
{
    UseMonitor(0, 6);
    {
        auto outer = Scope(L"Ns::Six::Outer");
        auto inner = Scope(L"Ns::Six::Inner");
    }
    EXPECT_THAT(MonitorCallsOnceThereAre(0, 5),
                ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Enter(Six::Outer)",
                            L"Enter(Six::Inner)", L"Exit(Six::Inner)", L"Exit(Six::Outer)"));
}

TEST_F(LogMonitor, ClassChangesOnlyWhenTheClassDiffersForFlags1)
{
    UseMonitor(0, 1);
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
    EXPECT_THAT(MonitorCallsOnceThereAre(0, 4),
                ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Class(OneA)", L"Class(OneB)",
                            L"Class(<unknown>)"));
}

TEST_F(LogMonitor, NewClassIdShutsTheOldMonitorDownAndStartsTheNewOne)
{
    UseMonitor(0, 2);
    {
        auto scope = Scope(L"Ns::Swap::Before");
    }
    reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorCLSID", MonitorClassText(1));
    FreshModule next(L"Next");
    reg.SetDword(RegistryValues::ModuleKey(next.name), L"LogCategories", LogType::Entry);
    {
        CLogFunction scope(next.module.get(), &next.source, L"Ns::Swap::After", 1);
    }
    EXPECT_THAT(MonitorCallsOnceThereAre(0, 3),
                ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Enter(Swap::Before)",
                            L"Shutdown(" + ExeFileName() + L")"));
    EXPECT_THAT(MonitorCallsOnceThereAre(1, 2),
                ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Enter(Swap::After)"));
}

// Threads of the host in different apartments log at once: an apartment-threaded monitor may only
// be called on the thread that made it, whichever thread polled first.
TEST_F(LogMonitor, IsCalledOnlyOnTheThreadThatMadeIt)
{
    UseMonitor(0, 2);
    const auto logOn = [&](DWORD apartment, const wchar_t* scopeText) {
        return std::thread([=, this] {
            const bool com = SUCCEEDED(CoInitializeEx(nullptr, apartment));
            for (int i = 0; i < 20; ++i) {
                auto scope = Scope(scopeText);
            }
            if (com) {
                CoUninitialize();
            }
        });
    };
    std::thread single = logOn(COINIT_APARTMENTTHREADED, L"Ns::Single::Run");
    single.join();
    std::thread multi = logOn(COINIT_MULTITHREADED, L"Ns::Multi::Run");
    std::thread again = logOn(COINIT_APARTMENTTHREADED, L"Ns::Single::Run");
    multi.join();
    again.join();
    const auto calls = MonitorCallsOnceThereAre(0, 61);
    EXPECT_EQ(calls.size(), 61u);
    EXPECT_THAT(calls, Contains(L"Enter(Multi::Run)"));
    EXPECT_EQ(TestMonitorForeignCalls(), 0) << "the monitor was called on a thread other than its own";
}

// A fault that the monitor provokes and handles by itself is the monitor's: the library's guard
// for its own reads of caller texts does not take it away.
TEST_F(LogMonitor, AFaultThatTheMonitorHandlesItselfStaysWithIt)
{
    UseMonitor(0, 2);
    TestMonitorFaultOnEntry(TRUE);
    {
        auto scope = Scope(L"Ns::Fault::Run");
    }
    const auto calls = MonitorCallsOnceThereAre(0, 2);
    TestMonitorFaultOnEntry(FALSE);
    EXPECT_THAT(calls, ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Enter(Fault::Run) handled"));
}

// With a monitor configured, a host thread that logs keeps its COM as it was: it can still join the
// multithreaded apartment afterwards.
TEST_F(LogMonitor, LeavesTheComOfTheHostsThreadsAlone)
{
    UseMonitor(0, 2);
    HRESULT joined = E_UNEXPECTED;
    std::thread host([&] {
        {
            auto scope = Scope(L"Ns::Host::Run");
        }
        joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(joined)) {
            CoUninitialize();
        }
    });
    host.join();
    EXPECT_EQ(joined, S_OK);
    EXPECT_THAT(MonitorCallsOnceThereAre(0, 2),
                ElementsAre(L"Initialize(monitor.parms,monitor.parms)", L"Enter(Host::Run)"));
}

// A monitor that stalls holds up no record of the host's: while it waits, the notifications queue
// up to the bound and the rest are dropped, and once it goes on it receives those queued, in order.
TEST_F(LogMonitor, AStalledMonitorHoldsUpNoRecordAndQueuesNoMoreThanItsBound)
{
    constexpr std::size_t kBound = TarnLogging::CExtMonitorThread::kMaxWaiting;
    UseMonitor(0, 2);
    {
        auto scope = Scope(L"Ns::Held::First");
    }
    ASSERT_EQ(MonitorCallsOnceThereAre(0, 2).size(), 2u);
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(release, nullptr);
    TestMonitorHoldNextEntry(release);
    {
        auto scope = Scope(L"Ns::Held::Stall");
    }
    EXPECT_TRUE(Eventually([] { return TestMonitorHolding() != FALSE; }));
    for (std::size_t i = 0; i < kBound + 500; ++i) {
        auto scope = Scope(L"Ns::Held::Run");
    }
    SetEvent(release);
    // The queue drains: a later notification is taken once there is room again, and arrives last.
    EXPECT_TRUE(Eventually([&] {
        {
            auto scope = Scope(L"Ns::Held::Last");
        }
        const auto calls = MonitorCalls(0);
        return !calls.empty() && calls.back() == L"Enter(Held::Last)";
    }));
    const auto calls = MonitorCalls(0);
    CloseHandle(release);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[2], L"Enter(Held::Stall)") << "the stalled call was not released by the test";
    EXPECT_EQ(static_cast<std::size_t>(std::count(calls.begin(), calls.end(), L"Enter(Held::Run)")), kBound);
}

// The monitor's thread pins the library: a host's FreeLibrary leaves it in the process, and when
// no monitor is left and the thread ends, the library is not unloaded under that thread's own
// exit, which would then call into the unloaded code.
TEST_F(LogMonitor, TheLibraryStaysLoadedOnceItsMonitorThreadHasRun)
{
    reg.SetDword(L"", L"LogParmsPollTime", 1);
    reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorCLSID", MonitorClassText(1));
    reg.SetDword(RegistryValues::ExeKey(), L"ExtMonitorFlags", 2);
    reg.SetDword(RegistryValues::ModuleKey(L"KaltrixDM"), L"LogCategories", LogType::Entry);
    reg.SetString(RegistryValues::ModuleKey(L"KaltrixDM"), L"LogFileName", dir.File(L"dm.log"));
    HMODULE library = LoadLibraryW(ProductLibrary::Path().c_str());
    ASSERT_NE(library, nullptr);
    using Create = Kaltrix::ICacheProvider* (*)(const wchar_t*);
    const auto create =
        reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(library, "CreateRegCacheProvider")));
    ASSERT_NE(create, nullptr);
    const auto logInTheLibrary = [create] {
        if (Kaltrix::ICacheProvider* cache = create(nullptr)) {
            cache->Dispose();
        }
    };
    logInTheLibrary();
    EXPECT_THAT(MonitorCallsOnceThereAre(1, 2), Contains(L"Enter(RegCacheProvider::RegCacheProvider)"));
    ASSERT_TRUE(FreeLibrary(library));
    ASSERT_EQ(GetModuleHandleW(L"kaltdm32.dll"), library) << "unloaded while its monitor's thread runs";

    // The next poll of the library's settings finds no monitor class; its thread then ends.
    reg.SetString(RegistryValues::ExeKey(), L"ExtMonitorCLSID", kNoMonitorClass);
    Sleep(1500);
    logInTheLibrary();
    EXPECT_TRUE(Eventually([] {
        const auto calls = MonitorCalls(1);
        return !calls.empty() && calls.back() == L"Shutdown(" + ExeFileName() + L")";
    }));
    EXPECT_TRUE(MonitorReleased());
    Sleep(200); // time for the thread to end, which unloaded the library that the host had freed
    EXPECT_EQ(GetModuleHandleW(L"kaltdm32.dll"), library);
}
