/*
 * Runs the printer data cache against a real spooler printer and checks both the stored bytes and
 * what a later cache makes of them. A cache reads the printer data when it is created, so a test
 * stores its seed values before NewCache and makes a second cache to see what the first one wrote.
 * Values get there by SetDataValue or SetDataValues, or from a collection linked with SetCache,
 * which writes its values when it is destroyed.
 */
#include "CacheTestSupport.h"

#include "Kaltrix/CacheProviders.h"
#include "src/DataModel/PrintDataCacheProvider.h"
#include <gtest/gtest.h>

using namespace CacheTest;

namespace {

Ref<Kaltrix::ICacheProvider> NewCache(HANDLE printer)
{
    return Ref<Kaltrix::ICacheProvider>(CreatePrintDataCacheProvider(printer));
}

Kaltrix::PrintDataCacheProvider* PrintData(const Ref<Kaltrix::ICacheProvider>& cache)
{
    auto* provider = dynamic_cast<Kaltrix::PrintDataCacheProvider*>(cache.get());
    EXPECT_NE(provider, nullptr);
    return provider;
}

std::vector<BYTE> Text(const std::wstring& text)
{
    return TextBytes(text);
}

TEST(PrintDataCache, WritesValuesIntoThePrinterDataAndANewCacheLoadsThemBack)
{
    TestPrinter printer;
    const unsigned long long stamp = Now() - 5 * kSecond;
    // Only Count has an item. P:Status is stamped 0 and loads without one.
    auto map = MapWith({{nullptr, L"Count", 600}});
    {
        auto cache = NewCache(printer.Handle());
        // Declared after the cache, so it is destroyed before it, and its write at the end of this
        // block still has a cache to go to.
        auto collection = NewCollection();
        collection->SetCache(cache.get());
        EXPECT_EQ(PrintData(cache)->PopulateFromRegistry(map.get(), &collection->Values()), S_FALSE);
        collection->Values().emplace(L"P:Status", TextEntry(L"Ready", 0, 0));
        collection->Values().emplace(L"Count", NumberEntry(-1, stamp, 600));
    }
    auto status = printer.Get(L"P:Status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(status->bytes, Text(L"Ready"));
    EXPECT_EQ(printer.Get(L"P:Status.Expires")->bytes, Text(L"0"));
    auto count = printer.Get(L"Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(count->bytes, (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(printer.Get(L"Count.Expires")->bytes, Text(std::to_wstring(stamp)));

    auto cache = NewCache(printer.Handle());
    auto collection = NewCollection();
    ASSERT_EQ(PrintData(cache)->PopulateFromRegistry(map.get(), &collection->Values()), S_OK);
    auto& values = collection->Values();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(TextOf(values.at(L"P:Status").value), L"Ready");
    EXPECT_EQ(values.at(L"Count").value.vt, VT_I4);
    EXPECT_EQ(values.at(L"Count").value.lVal, -1);
    EXPECT_EQ(values.at(L"Count").stamp, stamp);
    // The lifespan comes from the map's item: the partner's text is the stamp alone.
    EXPECT_EQ(values.at(L"Count").lifespan, 600u);
}

TEST(PrintDataCache, ReadsThePrinterDataOnceWhenItIsCreated)
{
    TestPrinter printer;
    auto cache = NewCache(printer.Handle());
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 5;
    EXPECT_EQ(cache->SetDataValue(L"N", &value, 0), S_OK);
    EXPECT_EQ(printer.Get(L"N")->bytes, DwordBytes(5));
    EXPECT_EQ(printer.Get(L"N.Expires")->bytes, Text(L"0"));

    VARIANT out;
    VariantInit(&out);
    // N was written after this cache had read the printer data, so neither a single read nor a
    // load finds it.
    EXPECT_EQ(cache->GetDataValue(L"N", &out), S_FALSE);
    auto collection = NewCollection();
    auto map = MapWith({{nullptr, L"N", 600}});
    EXPECT_EQ(PrintData(cache)->PopulateFromRegistry(map.get(), &collection->Values()), S_FALSE);
    EXPECT_TRUE(collection->Values().empty());

    auto later = NewCache(printer.Handle());
    EXPECT_EQ(later->GetDataValue(L"N", &out), S_OK);
    EXPECT_EQ(out.lVal, 5);
    // Without a map the load answers S_FALSE, even though this cache holds N with stamp 0.
    EXPECT_EQ(PrintData(later)->PopulateFromRegistry(nullptr, &collection->Values()), S_FALSE);
}

TEST(PrintDataCache, SetDataValueRefusesANullNameOrValue)
{
    TestPrinter printer;
    auto cache = NewCache(printer.Handle());
    VARIANT null;
    null.vt = VT_NULL;
    // Refusals answer S_FALSE, which is a success code, so FAILED() does not catch them.
    EXPECT_EQ(cache->SetDataValue(L"N", &null, 0), S_FALSE);
    EXPECT_EQ(cache->SetDataValue(L"N", nullptr, 0), S_FALSE);
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 5;
    EXPECT_EQ(cache->SetDataValue(nullptr, &value, 0), S_FALSE);
    // The partner is checked because a refused value must not leave a stamp behind either.
    EXPECT_FALSE(printer.Get(L"N.Expires"));
    EXPECT_EQ(cache->SetDataValues(nullptr), S_FALSE);
}

TEST(PrintDataCache, ReadsPrinterDataNoFurtherThanTheirSize)
{
    TestPrinter printer;
    // Six bytes for three characters, with no 0 at the end.
    printer.Set(L"Unterminated", REG_SZ, TextBytes(L"abc", false));
    printer.Set(L"Short", REG_DWORD, {7, 0});
    // As long as a number, but of a type that is not loaded, so the type decides as well as the
    // size.
    printer.Set(L"Binary", REG_BINARY, {1, 2, 3, 4});
    for (const wchar_t* name : {L"Unterminated", L"Short", L"Binary"}) {
        // With stamp 0 on each partner nothing can be refused for its age, only for its data.
        printer.Set(std::wstring(name) + L".Expires", REG_SZ, Text(L"0"));
    }
    auto cache = NewCache(printer.Handle());
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(cache->GetDataValue(L"Unterminated", &out), S_OK);
    EXPECT_EQ(TextOf(out), L"abc");
    VariantClear(&out);
    EXPECT_EQ(cache->GetDataValue(L"Short", &out), S_FALSE);
    EXPECT_EQ(cache->GetDataValue(L"Binary", &out), S_FALSE);
}

TEST(PrintDataCache, AValueOfATypeThatIsNotStoredDoesNotReviveTheOlderValue)
{
    TestPrinter printer;
    // A lifespan of 600 lasts 60 seconds, as the registry tests show with ages of 59 and 61, so a
    // value 70 seconds old is expired. If the old text got the new stamp it would load as fresh.
    const std::wstring oldStamp = std::to_wstring(Now() - 70 * kSecond);
    printer.Set(L"K", REG_SZ, Text(L"old"));
    printer.Set(L"K.Expires", REG_SZ, Text(oldStamp));
    auto map = MapWith({{nullptr, L"K", 600}});
    {
        auto cache = NewCache(printer.Handle());
        auto collection = NewCollection();
        collection->SetCache(cache.get());
        VARIANT empty;
        VariantInit(&empty);
        collection->Values().emplace(L"K", Kaltrix::CacheEntry(empty, Now(), 600));
    }
    if (printer.Get(L"K")) {
        // A spooler that cannot remove printer data (Wine's) keeps the older value, which must then
        // keep its old stamp rather than take the fresh one.
        EXPECT_EQ(printer.Get(L"K.Expires")->bytes, Text(oldStamp));
    }
    auto cache = NewCache(printer.Handle());
    auto collection = NewCollection();
    PrintData(cache)->PopulateFromRegistry(map.get(), &collection->Values());
    // Holds either way: K is gone, or it is still there with its expired stamp.
    EXPECT_EQ(collection->Values().count(L"K"), 0u);
}

// A handle of no open printer: every write fails, and says so.
TEST(PrintDataCache, AWriteThatTheSpoolerRefusesReturnsItsFailure)
{
    // Not INVALID_HANDLE_VALUE, which would mean no printer and give S_FALSE instead of a failure.
    auto cache = NewCache(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x4321)));
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 5;
    const HRESULT single = cache->SetDataValue(L"N", &value, 0);
    EXPECT_TRUE(FAILED(single)) << std::hex << single;
    auto collection = NewCollection();
    collection->Values().emplace(L"V", TextEntry(L"v", 0, 0));
    collection->Values().emplace(L"W", TextEntry(L"w", 0, 0));
    // Both values fail here, and the answer is the same failure as for the single write.
    EXPECT_EQ(cache->SetDataValues(&collection->Values()), single);
}

TEST(PrintDataCache, ACacheWithoutPrinterStoresAndLoadsNothing)
{
    auto cache = NewCache(INVALID_HANDLE_VALUE);
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 5;
    EXPECT_EQ(cache->SetDataValue(L"N", &value, 0), S_FALSE);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(cache->GetDataValue(L"N", &out), S_FALSE);
    auto collection = NewCollection();
    collection->Values().emplace(L"W", TextEntry(L"w", 0, 0));
    EXPECT_EQ(cache->SetDataValues(&collection->Values()), S_FALSE);
    auto map = MapWith({{nullptr, L"N", 600}});
    EXPECT_EQ(PrintData(cache)->PopulateFromRegistry(map.get(), &collection->Values()), S_FALSE);
    EXPECT_EQ(collection->Values().size(), 1u);
}

} // namespace
