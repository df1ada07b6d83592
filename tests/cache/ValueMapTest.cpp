#include "CacheTestSupport.h"

#include "Kaltrix/StaticDataItemSpec.h"
#include <gtest/gtest.h>
#include <objbase.h>
#include <thread>

using namespace CacheTest;
using Kaltrix::IsCacheEntryExpired;
using Kaltrix::IsCacheEntryExpiredAt;

namespace {

TEST(Expiry, ValidUpToAndIncludingLifespanTimesOneMillionTicks)
{
    constexpr unsigned long long stamp = 130000000000000000ULL;
    struct Case
    {
        unsigned long lifespan;
        unsigned long long now;
        bool expired;
    } cases[] = {
        {0, stamp - 1, false},                 // lifespan 0 never expires, even with a stamp ahead
        {0, ~0ULL, false},                     //
        {10, stamp, false},                    // stored just now
        {10, stamp + 10000000, false},         // one second: exactly at the end still valid
        {10, stamp + 10000001, true},          // one tick later expired
        {10, stamp - 1, true},                 // the clock went back: a stamp in the future
        {600, stamp + 60 * kSecond, false},    // 600 keeps a value for a minute
        {600, stamp + 60 * kSecond + 1, true}, //
        {4294967295UL, stamp + 4294967295ULL * 1000000ULL, false}, // the product does not wrap
        {4294967295UL, stamp + 4294967295ULL * 1000000ULL + 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCacheEntryExpiredAt(c.lifespan, stamp, c.now), c.expired)
            << "lifespan " << c.lifespan << ", now - stamp " << static_cast<long long>(c.now - stamp);
    }
}

TEST(Expiry, ReadsTheCurrentUtcClock)
{
    const unsigned long long now = Now();
    EXPECT_FALSE(IsCacheEntryExpired(600, now - 59 * kSecond));
    EXPECT_TRUE(IsCacheEntryExpired(600, now - 60 * kSecond - 1));
    EXPECT_TRUE(IsCacheEntryExpired(600, now + 60 * kSecond));
    EXPECT_FALSE(IsCacheEntryExpired(0, now + 60 * kSecond));
}

TEST(ValueMap, GetValueAnswersACopyOfAnUnexpiredEntry)
{
    auto collection = NewCollection();
    collection->Values().emplace(L"P:Status", TextEntry(L"Ready", 0, 0));
    VARIANT out;
    out.vt = VT_I4; // overwritten, not cleared
    ASSERT_EQ(collection->GetValue(L"P:Status", &out, 0), S_OK);
    EXPECT_EQ(TextOf(out), L"Ready");
    EXPECT_NE(out.bstrVal, collection->Values().at(L"P:Status").value.bstrVal);
    VariantClear(&out);
}

TEST(ValueMap, GetValueFailsForNullArgumentsMissingKeysAndExpiredEntries)
{
    auto collection = NewCollection();
    collection->Values().emplace(L"old", NumberEntry(1, Now() - 61 * kSecond, 600));
    collection->Values().emplace(L"ahead", NumberEntry(1, Now() + 60 * kSecond, 600));
    collection->Values().emplace(L"Name", NumberEntry(1, 0, 0));
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(collection->GetValue(nullptr, &out, 0), E_FAIL);
    EXPECT_EQ(collection->GetValue(L"Name", nullptr, 0), E_FAIL);
    EXPECT_EQ(collection->GetValue(L"name", &out, 0), E_FAIL); // keys compare case included
    EXPECT_EQ(collection->GetValue(L"old", &out, 0), E_FAIL);
    EXPECT_EQ(collection->GetValue(L"ahead", &out, 0), E_FAIL);
    EXPECT_EQ(out.vt, VT_EMPTY);
    EXPECT_EQ(collection->Values().count(L"old"), 1u); // an expired entry stays
}

TEST(ValueMap, SetCachedValueStampsNowUnlessTheLifespanIsZero)
{
    auto collection = NewCollection();
    VARIANT empty;
    VariantInit(&empty);
    ASSERT_EQ(collection->SetCachedValue(L"E", empty, 0), S_OK);
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 42;
    const unsigned long long before = Now();
    ASSERT_EQ(collection->SetCachedValue(L"N", number, 600), S_OK);
    const unsigned long long after = Now();

    const auto& e = collection->Values().at(L"E");
    EXPECT_EQ(e.stamp, 0u);
    EXPECT_EQ(e.lifespan, 0u);
    const auto& n = collection->Values().at(L"N");
    EXPECT_GE(n.stamp, before);
    EXPECT_LE(n.stamp, after);
    EXPECT_EQ(n.lifespan, 600u);

    VARIANT out;
    VariantInit(&out);
    out.vt = VT_I4;
    EXPECT_EQ(collection->GetValue(L"E", &out, 0), S_OK); // a stored VT_EMPTY is found
    EXPECT_EQ(out.vt, VT_EMPTY);

    number.lVal = 7;
    ASSERT_EQ(collection->SetCachedValue(L"N", number, 0), S_OK); // replaces
    EXPECT_EQ(collection->Values().at(L"N").value.lVal, 7);
    EXPECT_EQ(collection->Values().at(L"N").lifespan, 0u);
    EXPECT_EQ(collection->SetCachedValue(nullptr, number, 0), E_FAIL);
}

TEST(ValueMap, RemoveValuesWithPrefixErasesOnlyKeysWhosePartBeforeTheFirstColonMatches)
{
    auto collection = NewCollection();
    for (const wchar_t* key : {L"P:a", L"P:b", L"PX:a", L"a", L"Q:P:x", L":x", L"p:c"}) {
        collection->Values().emplace(key, NumberEntry(1, 0, 0));
    }
    EXPECT_EQ(collection->RemoveValuesWithPrefix(L""), E_FAIL);
    EXPECT_EQ(collection->RemoveValuesWithPrefix(nullptr), E_FAIL);
    EXPECT_EQ(collection->Values().size(), 7u);
    EXPECT_EQ(collection->RemoveValuesWithPrefix(L"P"), S_OK);
    std::vector<std::wstring> left;
    for (const auto& [key, entry] : collection->Values()) {
        left.push_back(key);
    }
    EXPECT_EQ(left, (std::vector<std::wstring>{L":x", L"PX:a", L"Q:P:x", L"a", L"p:c"}));
    EXPECT_EQ(collection->RemoveValuesWithPrefix(L"P"), E_FAIL);
}

TEST(ValueMap, AddStaticValuesStoresStaticItemsForeverAndTakesThemOutOfTheMap)
{
    auto collection = NewCollection();
    auto map = MapWith({{nullptr, L"Fetched", 600}});
    map->AddDataItemSpec(L"S", Kaltrix::StaticDataItemSpec::CreateStaticDataItemSpec(L"S", L"v", nullptr));
    map->AddDataItemSpec(L"T", Kaltrix::StaticDataItemSpec::CreateStaticDataItemSpec(L"T", L"w", L"P"));
    map->AddDataItemSpec(L"U", Kaltrix::StaticDataItemSpec::CreateStaticDataItemSpec(L"U", nullptr, nullptr));
    map->AddDataItemSpec(L"Z", Kaltrix::StaticDataItemSpec::CreateStaticDataItemSpec(L"Z", L"last", nullptr));

    ASSERT_EQ(collection->AddStaticValues(map.get()), S_OK);
    auto& values = collection->Values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(TextOf(values.at(L"S").value), L"v");
    EXPECT_EQ(values.at(L"S").stamp, 0u);
    EXPECT_EQ(values.at(L"S").lifespan, 0u);
    EXPECT_EQ(TextOf(values.at(L"P:T").value), L"w");
    EXPECT_EQ(TextOf(values.at(L"Z").value), L"last");
    // Every static item has left the map, the one without a value and the last one too.
    EXPECT_EQ(map->SizeOf(), 1);
    EXPECT_NE(map->GetDataItemSpec(L"Fetched"), nullptr);
}

TEST(ValueMap, AddStaticValuesFailsOnAMapWithoutItems)
{
    auto collection = NewCollection();
    collection->Values().emplace(L"kept", NumberEntry(1, 0, 0));
    auto map = MapWith({});
    EXPECT_EQ(collection->AddStaticValues(map.get()), E_FAIL);
    EXPECT_EQ(collection->AddStaticValues(nullptr), E_FAIL);
    EXPECT_EQ(collection->Values().size(), 1u);
}

// A host's own cache: records what the collection hands it.
class RecordingCache : public TarnUtils::CCountedObject<Kaltrix::ICacheProvider>
{
public:
    HRESULT GetDataValue(const wchar_t*, VARIANT*) override { return S_FALSE; }
    HRESULT SetDataValue(const wchar_t*, VARIANT*, unsigned long long) override { return S_FALSE; }
    HRESULT SetDataValues(std::map<std::wstring, Kaltrix::CacheEntry>* values) override
    {
        ++calls;
        written = *values;
        return S_OK;
    }
    int calls = 0;
    Kaltrix::ValueMap written;
};

TEST(ValueMap, DestroyingACollectionWritesItsValuesThroughItsCacheAndGivesTheCacheBack)
{
    auto* cache = new RecordingCache;
    cache->AddRef();
    ::IDisposable* counted = cache;
    {
        auto collection = NewCollection();
        collection->SetCache(cache);
        EXPECT_EQ(counted->AddRef(), 3);
        counted->Dispose();
        collection->Values().emplace(L"P:Status", TextEntry(L"Ready", 0, 0));
    }
    EXPECT_EQ(cache->calls, 1);
    ASSERT_EQ(cache->written.size(), 1u);
    EXPECT_EQ(TextOf(cache->written.at(L"P:Status").value), L"Ready");
    EXPECT_EQ(counted->AddRef(), 2); // the collection's reference is back
    counted->Dispose();
    EXPECT_EQ(counted->Dispose(), 0);
}

TEST(ValueMap, ACollectionBalancesTheComInitialisationItMade)
{
    std::thread([] {
        {
            auto collection = NewCollection();
            EXPECT_EQ(collection->ComResult(), S_OK);
        }
        // The thread left COM with the collection: a new initialisation is the first again.
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    }).join();
}

TEST(ValueMap, ACollectionOnAThreadOfAnotherApartmentLeavesItsComAlone)
{
    std::thread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            auto collection = NewCollection();
            EXPECT_EQ(collection->ComResult(), RPC_E_CHANGED_MODE);
        }
        // Still in the apartment: the collection did not uninitialise what it did not initialise.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    }).join();
}

} // namespace
