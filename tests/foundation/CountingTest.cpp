#include "Kaltrix/IDisposable.h"
#include "UtilsLib/IDisposable.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Interfaces of the two shapes that the library hands out: the counting interface as a plain first
// base, and as a virtual base.
class IFirstBaseThing : public Kaltrix::IDisposable
{
public:
    virtual ~IFirstBaseThing() = default;
    virtual int Value() = 0;
};

class IVirtualBaseThing : public virtual Kaltrix::IDisposable
{
public:
    virtual ~IVirtualBaseThing() = default;
    virtual int Value() = 0;
};

std::atomic<int> g_alive{0};

template <class... Interfaces> class Probe : public TarnUtils::CCountedObject<Interfaces...>
{
public:
    Probe() { ++g_alive; }
    ~Probe() override { --g_alive; }
    int Value() { return 7; }
};

using FirstBaseProbe = Probe<IFirstBaseThing>;
using VirtualBaseProbe = Probe<IVirtualBaseThing>;
using PlainProbe = Probe<>; // counted through the utility library's IDisposable alone

// As a creation function hands it out: with one reference.
template <class T> T* Create()
{
    auto* object = new T;
    static_cast<::IDisposable*>(object)->AddRef();
    return object;
}

template <class T> class CountingBothInterfaces : public testing::Test
{};
using ProbeKinds = testing::Types<FirstBaseProbe, VirtualBaseProbe>;
TYPED_TEST_SUITE(CountingBothInterfaces, ProbeKinds);

TYPED_TEST(CountingBothInterfaces, EverySlotOfBothInterfacesReachesOneCount)
{
    const int before = g_alive;
    TypeParam* object = Create<TypeParam>();
    Kaltrix::IDisposable* library = object;
    ::IDisposable* utils = object;
    EXPECT_EQ(library->AddRef(), 2);
    EXPECT_EQ(utils->AddRef(), 3);
    EXPECT_EQ(library->AddRefAlias(), 4);
    EXPECT_EQ(utils->AddRefAlias(), 5);
    EXPECT_EQ(utils->Dispose(), 4);
    EXPECT_EQ(library->DisposeAlias(), 3);
    EXPECT_EQ(utils->DisposeAlias(), 2);
    EXPECT_EQ(library->Dispose(), 1);
    EXPECT_EQ(g_alive, before + 1);
    EXPECT_EQ(library->Dispose(), 0);
    EXPECT_EQ(g_alive, before);
}

TEST(Counting, ACreatedObjectHoldsOneReferenceAndItsLastDisposeDeletesIt)
{
    const int before = g_alive;
    PlainProbe* object = Create<PlainProbe>();
    EXPECT_EQ(g_alive, before + 1);
    EXPECT_EQ(static_cast<::IDisposable*>(object)->Dispose(), 0);
    EXPECT_EQ(g_alive, before);
}

TEST(Counting, KeepAliveHoldsTheObjectAtZeroUntilALaterDispose)
{
    const int before = g_alive;
    FirstBaseProbe* object = Create<FirstBaseProbe>();
    ::IDisposable* utils = object;
    EXPECT_TRUE(utils->SetKeepAlive(true));
    EXPECT_EQ(object->Dispose(), 0);
    EXPECT_EQ(g_alive, before + 1);
    EXPECT_TRUE(utils->GetKeepAlive());
    EXPECT_EQ(object->Value(), 7);

    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_FALSE(utils->SetKeepAlive(false));
    EXPECT_EQ(g_alive, before + 1) << "clearing the flag alone deletes nothing";
    EXPECT_EQ(object->Dispose(), 0);
    EXPECT_EQ(g_alive, before);
}

TEST(Counting, DisposeBelowZeroGoesNegativeAndDeletesNothing)
{
    const int before = g_alive;
    auto* object = new PlainProbe; // count 0, as constructed
    ::IDisposable* utils = object;
    EXPECT_EQ(utils->Dispose(), -1);
    EXPECT_EQ(g_alive, before + 1);
    EXPECT_EQ(utils->AddRef(), 0);
    EXPECT_EQ(utils->AddRef(), 1);
    EXPECT_EQ(utils->Dispose(), 0);
    EXPECT_EQ(g_alive, before);
}

// An object whose other holder gives its reference back at the moment a Dispose asks for the type
// name, and whose memory becomes inaccessible when it is deleted. A Dispose that read or wrote the
// object after its own decrement would fault here.
class ReleasedWhileNaming : public TarnUtils::CCountedObject<IFirstBaseThing>
{
public:
    static void* operator new(std::size_t size)
    {
        void* memory = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!memory) {
            throw std::bad_alloc();
        }
        return memory;
    }
    // The pages stay reserved, so no later allocation can reuse the address.
    static void operator delete(void* memory, std::size_t size)
    {
        DWORD previous = 0;
        VirtualProtect(memory, size, PAGE_NOACCESS, &previous);
    }

    int Value() override { return 1; }
    void ArmOtherHolder() { armed_ = true; }
    const char* GetTypeName() override
    {
        if (!armed_) {
            return nullptr; // no name yet, so the next log line asks again
        }
        armed_ = false;
        Dispose(); // the other holder's reference
        return "ReleasedWhileNaming";
    }

private:
    bool armed_ = false;
};

TEST(Counting, DisposeTouchesNothingOfTheObjectAfterGivingUpItsReference)
{
    auto* object = new ReleasedWhileNaming;
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    object->ArmOtherHolder();
    EXPECT_EQ(object->Dispose(), 0) << "the outer Dispose gave back the last reference";
}

TEST(Counting, ConcurrentAddRefAndDisposeKeepOneCount)
{
    const int before = g_alive;
    VirtualBaseProbe* object = Create<VirtualBaseProbe>();
    std::atomic<bool> sawTooLow{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                ::IDisposable* utils = object;
                Kaltrix::IDisposable* library = object;
                const long added = (t % 2) ? utils->AddRef() : library->AddRefAlias();
                const long left = (i % 2) ? library->Dispose() : utils->DisposeAlias();
                if (added < 2 || left < 1) {
                    sawTooLow = true;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(sawTooLow);
    EXPECT_EQ(g_alive, before + 1);
    EXPECT_EQ(object->Dispose(), 0);
    EXPECT_EQ(g_alive, before);
}

// Construction and destruction register in and leave the live-object set; without a count change
// they write no log line, so the threads meet in the set at full speed.
TEST(Counting, ObjectsMadeAndDestroyedOnManyThreadsAtOnceAllGo)
{
    const int before = g_alive;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 20000; ++i) {
                FirstBaseProbe first;
                VirtualBaseProbe second;
                if (i % 1000 == 0) {
                    Create<PlainProbe>()->Dispose();
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(g_alive, before);
}

} // namespace
