// The live-object set's report at unload, read from the log file of a child run of this program
// that leaves counted objects behind.
#include "Kaltrix/IDisposable.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableSet.h"
#include "support/ChildRun.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ChildRun;

namespace {

class Leaked : public TarnUtils::CCountedObject<>
{};

// Counted only through the interface, not through CDisposable.
class Foreign : public IDisposable
{
public:
    long Dispose() override { return 0; }
    long DisposeAlias() override { return 0; }
    long AddRef() override { return 1; }
    long AddRefAlias() override { return 1; }
    bool SetKeepAlive(bool keep) override { return keep; }
    bool GetKeepAlive() override { return false; }
};

class Unnameable : public TarnUtils::CCountedObject<>
{
public:
    const char* GetTypeName() override { throw std::runtime_error("no name"); }
};

// Built before any counted object, so destroyed after the process-wide set has reported: it
// releases an object and makes a new one after the set is gone.
class LateHolder
{
public:
    ~LateHolder()
    {
        if (held_) {
            held_->Dispose();
            (new Leaked)->AddRef();
        }
    }
    void Hold(Leaked* object) { held_ = object; }

private:
    Leaked* held_ = nullptr;
};
LateHolder g_lateHolder;

// What the child does. It runs only when the parent test starts it.
TEST(UnloadReportChild, DISABLED_LeaveObjectsAlive)
{
    // Each object outlives the local set that reports it.
    {
        Foreign foreign;
        TarnUtils::CDisposableSet local;
        local.Insert(&foreign);
    }
    {
        Unnameable unnameable;
        TarnUtils::CDisposableSet local;
        local.Insert(&unnameable);
    }
    auto* leaked = new Leaked;
    leaked->AddRef();
    leaked->AddRef();
    auto* held = new Leaked;
    held->AddRef();
    g_lateHolder.Hold(held);
}

TEST(UnloadReport, EachObjectStillAliveAtUnloadGivesOneErrorLine)
{
    const DWORD categories = 0x10 | 0x20 | 0x80 | 0x400 | 0x800; // info, exception, error, entry, exit
    const ModuleLog log = RunSelfWithModuleLog(L"UnloadReportChild.*", L"Utils", categories);
    ASSERT_EQ(log.exitCode, 0u);
    const auto& lines = log.lines;
    ASSERT_FALSE(lines.empty()) << "the child wrote no log";

    const std::wstring name = L"<GetTypeName(): class identification disabled, refer to IDisposableImpl>";
    EXPECT_EQ(CountContaining(lines, L"remains in object set with ref count of"), 2u);
    EXPECT_EQ(CountContaining(lines, L"(##) " + name + L" ("), 2u);
    EXPECT_EQ(CountContaining(lines, L") remains in object set with ref count of 2"), 1u)
        << "the leaked object";
    EXPECT_EQ(CountContaining(lines, L") remains in object set with ref count of 1"), 1u)
        << "the object that a static destructor released after the report";
    EXPECT_EQ(CountContaining(lines, L" remains in object set but could not be cast as CDisposable*"), 1u);
    EXPECT_EQ(CountContaining(lines, L"(EX) Exception caught in CDisposableSet::~CDisposableSet()"), 1u);
    EXPECT_EQ(CountContaining(lines, L"(->) CDisposableSet::~CDisposableSet"), 3u);
    EXPECT_EQ(CountContaining(lines, L"(<-) CDisposableSet::~CDisposableSet"), 3u);
    EXPECT_EQ(CountContaining(lines, L") ref is 2"), 1u) << "every change of a count writes one info line";
    EXPECT_GE(CountContaining(lines, L"(I0) " + name + L" ("), 3u);
}

} // namespace
