/*
 * Runs the registry cache against HKEY_LOCAL_MACHINE below a key of this process, where the values
 * of a device lie under root, serial number and protocol. Each value has a partner whose name adds
 * .Expires and whose text is the stamp in decimal, with 0 for a value that does not expire. Open
 * links a collection to the cache and loads it; the collection writes its values back when it is
 * destroyed, so tests end its scope or reset it before they read the registry. The cache is
 * created first and so outlives its collections.
 */
#include "CacheTestSupport.h"

#include "Kaltrix/CacheProviders.h"
#include "src/DataModel/RegCacheProvider.h"
#include <gtest/gtest.h>

using namespace CacheTest;

namespace {

class RegCache : public testing::Test
{
protected:
    // A key of this test program alone, inside its own Wine prefix.
    const std::wstring root_ = L"Software\\Kaltdm Tests\\Cache " + std::to_wstring(GetCurrentProcessId());

    // Deleted before the test as well, since a run that was cut short can leave its key and a
    // later process can get the same id.
    void SetUp() override { RegDeleteTree(root_); }
    void TearDown() override { RegDeleteTree(root_); }

    std::wstring DeviceKey(const std::wstring& serial, const std::wstring& protocol) const
    {
        // Takes the serial number as it is stored: a test whose serial holds a backslash passes
        // AB_CD, not AB\CD.
        return root_ + L"\\" + serial + L"\\" + protocol;
    }

    static Ref<Kaltrix::ICacheProvider> NewCache(const wchar_t* keyPath)
    {
        return Ref<Kaltrix::ICacheProvider>(CreateRegCacheProvider(keyPath));
    }
    static Kaltrix::RegCacheProvider* Reg(const Ref<Kaltrix::ICacheProvider>& cache)
    {
        auto* reg = dynamic_cast<Kaltrix::RegCacheProvider*>(cache.get());
        EXPECT_NE(reg, nullptr);
        return reg;
    }

    // What the collection creation does with a registry cache: link it, then load from the key of the
    // serial number read for the new collection.
    static Ref<TestCollection> Open(const Ref<Kaltrix::ICacheProvider>& cache, Kaltrix::DataMapSpec* map,
                                    const std::wstring& serial, const std::wstring& protocol)
    {
        auto collection = NewCollection();
        collection->SetCache(cache.get());
        // The result is not passed on: Open also serves tests where nothing is stored yet or the
        // load is refused. The two strings fix the key under which this collection is written at
        // its end.
        Reg(cache)->PopulateFromRegistry(map, &collection->Values(), serial, protocol);
        return collection;
    }

    void SetText(const std::wstring& path, const std::wstring& name, const std::wstring& text)
    {
        RegSet(path, name, REG_SZ, TextBytes(text));
    }
    std::optional<std::wstring> GetText(const std::wstring& path, const std::wstring& name)
    {
        auto stored = RegGet(path, name);
        // A text needs at least its 0, and whole characters of two bytes; everything else counts
        // as no text.
        if (!stored || stored->type != REG_SZ || stored->bytes.size() % 2 != 0 || stored->bytes.size() < 2) {
            return std::nullopt;
        }
        const auto* chars = reinterpret_cast<const wchar_t*>(stored->bytes.data());
        EXPECT_EQ(chars[stored->bytes.size() / 2 - 1], L'\0') << "stored without its terminating 0";
        // The 0 is left off: L"0" is stored in 4 bytes, and 4 / 2 - 1 gives one character.
        return std::wstring(chars, stored->bytes.size() / 2 - 1);
    }
};

TEST_F(RegCache, WritesTextAndNumbersWithTheirStampsAndLoadsThemBack)
{
    auto cache = NewCache(root_.c_str());
    const unsigned long long stamp = Now() - 5 * kSecond;
    auto map = MapWith({{nullptr, L"Count", 600}, {nullptr, L"Neg", 600}});
    {
        auto collection = Open(cache, map.get(), L"SN123", L"KDXM");
        collection->Values().emplace(L"P:Status", TextEntry(L"Ready", 0, 0));
        collection->Values().emplace(L"Count", NumberEntry(42, stamp, 600));
        collection->Values().emplace(L"Neg", NumberEntry(-1, stamp, 600));
    }
    const std::wstring key = DeviceKey(L"SN123", L"KDXM");
    auto status = RegGet(key, L"P:Status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(status->bytes, TextBytes(L"Ready"));
    EXPECT_EQ(GetText(key, L"P:Status.Expires"), L"0");
    auto count = RegGet(key, L"Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(count->bytes, (std::vector<BYTE>{42, 0, 0, 0}));
    EXPECT_EQ(GetText(key, L"Count.Expires"), std::to_wstring(stamp));
    EXPECT_EQ(RegGet(key, L"Neg")->bytes, (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));

    // The same cache serves again: unlike the printer data cache, it reads the store at each load,
    // not once at its creation.
    auto reloaded = Open(cache, map.get(), L"SN123", L"KDXM");
    auto& values = reloaded->Values();
    ASSERT_EQ(values.size(), 3u);
    // Stamped "0": loaded for ever, although the map has no such item.
    EXPECT_EQ(TextOf(values.at(L"P:Status").value), L"Ready");
    EXPECT_EQ(values.at(L"P:Status").stamp, 0u);
    EXPECT_EQ(values.at(L"P:Status").lifespan, 0u);
    EXPECT_EQ(values.at(L"Count").value.vt, VT_I4);
    EXPECT_EQ(values.at(L"Count").value.lVal, 42);
    EXPECT_EQ(values.at(L"Count").stamp, stamp);
    EXPECT_EQ(values.at(L"Count").lifespan, 600u);
    EXPECT_EQ(values.at(L"Neg").value.lVal, -1);

    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(cache->GetDataValue(L"Count", &out), S_OK);
    EXPECT_EQ(out.lVal, 42);
    // The lookup tells upper from lower case, although the registry itself does not.
    EXPECT_EQ(cache->GetDataValue(L"count", &out), S_FALSE);
    EXPECT_EQ(cache->GetDataValue(nullptr, &out), S_FALSE);
}

TEST_F(RegCache, LoadsAStampedValueOnlyWhileItsItemsLifespanLasts)
{
    const std::wstring key = DeviceKey(L"SN1", L"OID");
    const unsigned long long now = Now();
    struct Row
    {
        const wchar_t* name;
        const wchar_t* value;                    // NULL: no value, only a partner
        std::optional<unsigned long long> stamp; // nothing: no partner
    } rows[] = {
        {L"A", L"fresh", now - 59 * kSecond},
        {L"B", L"stale", now - 61 * kSecond},
        {L"C", L"ahead", now + 60 * kSecond},
        {L"D", L"no item", now - kSecond},
        {L"E", nullptr, 0},
        {L"F", L"no partner", std::nullopt},
        {L"G", L"for ever", 0},
        {L"X", L"other case", now - kSecond},
        {L"P:Name", L"n", 0},
        {L"P:Name.001", L"m", now - kSecond},
    };
    // All stamps are measured from one now. A lifespan of 600 lasts 60 seconds: A, at 59, is still
    // good and has one second left in which to be loaded, while B, at 61, is expired. C lies 60
    // seconds ahead and is refused too. D has a stamp but no item in the map, E has only a partner
    // and F only a value. G loads without an item because its stamp is 0.
    for (const Row& row : rows) {
        if (row.value) {
            SetText(key, row.name, row.value);
        }
        if (row.stamp) {
            SetText(key, std::wstring(row.name) + L".Expires", std::to_wstring(*row.stamp));
        }
    }
    // The names are matched by case, so the item x does not serve the stored X. A prefix is joined
    // to the name by a colon: P and Name.001 make P:Name.001.
    auto map = MapWith({{nullptr, L"A", 600},
                        {nullptr, L"B", 600},
                        {nullptr, L"C", 600},
                        {nullptr, L"x", 600},
                        {L"P", L"Name", 600},
                        {L"P", L"Name.001", 600}});
    auto cache = NewCache(root_.c_str());
    auto collection = NewCollection();
    // An entry already there under a loaded name must give way to the stored one.
    collection->Values().emplace(L"A", TextEntry(L"replaced", 0, 0));
    ASSERT_EQ(Reg(cache)->PopulateFromRegistry(map.get(), &collection->Values(), L"SN1", L"OID"), S_OK);

    std::map<std::wstring, std::pair<std::wstring, unsigned long long>> loaded;
    for (const auto& [name, entry] : collection->Values()) {
        loaded[name] = {TextOf(entry.value), entry.stamp};
    }
    const std::map<std::wstring, std::pair<std::wstring, unsigned long long>> expected = {
        {L"A", {L"fresh", now - 59 * kSecond}},
        {L"G", {L"for ever", 0}},
        {L"P:Name", {L"n", 0}},
        {L"P:Name.001", {L"m", now - kSecond}},
    };
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(collection->Values().at(L"P:Name.001").lifespan, 600u);
}

TEST_F(RegCache, ReadsStoredDataNoFurtherThanTheirSize)
{
    const std::wstring key = DeviceKey(L"SN1", L"OID");
    RegSet(key, L"Unterminated", REG_SZ, TextBytes(L"abc", false));
    // Five bytes: two characters and half of a third, which is dropped on loading, leaving ab.
    std::vector<BYTE> odd = TextBytes(L"ab", false);
    odd.push_back('c');
    RegSet(key, L"Odd", REG_SZ, odd);
    RegSet(key, L"Short", REG_DWORD, {7, 0});
    RegSet(key, L"Binary", REG_BINARY, {1, 2, 3, 4});
    // A good number whose partner is a number too. Only a text is taken as a stamp, so Numbered
    // stays out and two values load.
    RegSet(key, L"Numbered", REG_DWORD, DwordBytes(5));
    RegSet(key, L"Numbered.Expires", REG_DWORD, DwordBytes(0)); // a partner this library never writes
    for (const wchar_t* name : {L"Unterminated", L"Odd", L"Short", L"Binary"}) {
        SetText(key, std::wstring(name) + L".Expires", L"0");
    }
    auto cache = NewCache(root_.c_str());
    auto collection = Open(cache, nullptr, L"SN1", L"OID");
    auto& values = collection->Values();
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(TextOf(values.at(L"Unterminated").value), L"abc");
    EXPECT_EQ(TextOf(values.at(L"Odd").value), L"ab");
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(cache->GetDataValue(L"Short", &out), S_FALSE);
    EXPECT_EQ(cache->GetDataValue(L"Binary", &out), S_FALSE);
}

TEST_F(RegCache, AValueOfATypeThatIsNotStoredRemovesTheOlderValueAndStampsItsPartner)
{
    const std::wstring key = DeviceKey(L"SN1", L"OID");
    SetText(key, L"K", L"old");
    SetText(key, L"K.Expires", L"0");
    SetText(key, L"L", L"old");
    SetText(key, L"L.Expires", L"0");
    auto cache = NewCache(root_.c_str());
    const unsigned long long stamp = Now();
    auto map = MapWith({{nullptr, L"L", 600}});
    {
        auto collection = Open(cache, map.get(), L"SN1", L"OID");
        VARIANT real;
        // A floating-point number is not a type the cache stores, and neither is the default entry
        // put in for K.
        real.vt = VT_R8;
        real.dblVal = 2.5;
        // K and L were loaded by Open because of their stamp 0, so emplace would leave the old
        // entries in place.
        collection->Values().insert_or_assign(L"K", Kaltrix::CacheEntry());
        collection->Values().insert_or_assign(L"L", Kaltrix::CacheEntry(real, stamp, 600));
    }
    // The old value is deleted, not left beside the new stamp, which would make the old text look
    // fresh.
    EXPECT_FALSE(RegGet(key, L"K"));
    EXPECT_EQ(GetText(key, L"K.Expires"), L"0");
    EXPECT_FALSE(RegGet(key, L"L"));
    EXPECT_EQ(GetText(key, L"L.Expires"), std::to_wstring(stamp));

    auto reloaded = Open(cache, map.get(), L"SN1", L"OID");
    EXPECT_TRUE(reloaded->Values().empty());
}

TEST_F(RegCache, AnExpiredEntryIsNotWrittenAndLeavesTheStoredValueAsItWas)
{
    const std::wstring key = DeviceKey(L"SN1", L"OID");
    SetText(key, L"K", L"old");
    // With no map, a stamp other than 0 keeps K from being loaded, so the emplace below does put
    // in the new entry.
    SetText(key, L"K.Expires", L"123");
    auto cache = NewCache(root_.c_str());
    {
        auto collection = Open(cache, nullptr, L"SN1", L"OID");
        // 61 seconds old against a lifespan of 60 seconds, hence already expired when the
        // collection is destroyed.
        collection->Values().emplace(L"K", TextEntry(L"new", Now() - 61 * kSecond, 600));
    }
    EXPECT_EQ(GetText(key, L"K"), L"old");
    EXPECT_EQ(GetText(key, L"K.Expires"), L"123");
}

TEST_F(RegCache, ABackslashInTheSerialNumberStaysInsideOneKeyName)
{
    auto cache = NewCache(root_.c_str());
    {
        auto collection = Open(cache, nullptr, L"AB\\CD", L"KDXM");
        collection->Values().emplace(L"V", TextEntry(L"v", 0, 0));
    }
    // The cache reports the serial number as given; only the key name has the backslash replaced.
    EXPECT_EQ(Reg(cache)->GetSerialNumber(), L"AB\\CD");
    EXPECT_EQ(GetText(DeviceKey(L"AB_CD", L"KDXM"), L"V"), L"v");
    EXPECT_FALSE(RegKeyExists(root_ + L"\\AB"));
    // The load replaces the backslash in the same way, or it would miss what was written.
    auto reloaded = Open(cache, nullptr, L"AB\\CD", L"KDXM");
    EXPECT_EQ(reloaded->Values().count(L"V"), 1u);
}

TEST_F(RegCache, TwoLiveCollectionsOnOneCacheEachKeepTheKeyOfTheirOwnDevice)
{
    SetText(DeviceKey(L"SN1", L"OID"), L"V", L"one");
    SetText(DeviceKey(L"SN1", L"OID"), L"V.Expires", L"0");
    SetText(DeviceKey(L"SN2", L"KDXM"), L"V", L"two");
    SetText(DeviceKey(L"SN2", L"KDXM"), L"V.Expires", L"0");
    auto cache = NewCache(root_.c_str());

    auto first = Open(cache, nullptr, L"SN1", L"OID");
    // From here on SN2 is the cache's most recent device; first must still write to SN1.
    auto second = Open(cache, nullptr, L"SN2", L"KDXM");
    EXPECT_EQ(TextOf(first->Values().at(L"V").value), L"one");
    EXPECT_EQ(TextOf(second->Values().at(L"V").value), L"two");
    first->Values().emplace(L"W", TextEntry(L"first", 0, 0));
    second->Values().emplace(L"W", TextEntry(L"second", 0, 0));

    first.reset(); // the older collection goes first, after the second was made
    EXPECT_EQ(GetText(DeviceKey(L"SN1", L"OID"), L"W"), L"first");
    EXPECT_FALSE(RegGet(DeviceKey(L"SN2", L"KDXM"), L"W"));
    second.reset();
    EXPECT_EQ(GetText(DeviceKey(L"SN2", L"KDXM"), L"W"), L"second");
    EXPECT_EQ(GetText(DeviceKey(L"SN1", L"OID"), L"W"), L"first");
}

TEST_F(RegCache, ACollectionWithoutSerialNumberNeitherLoadsNorStores)
{
    SetText(DeviceKey(L"SN1", L"OID"), L"V", L"one");
    SetText(DeviceKey(L"SN1", L"OID"), L"V.Expires", L"0");
    auto cache = NewCache(root_.c_str());
    // Leaves the cache with SN1 as its last device, to which a load without serial number must not
    // fall back.
    Open(cache, nullptr, L"SN1", L"OID").reset();
    {
        // The next device's serial number could not be read.
        auto collection = Open(cache, nullptr, L"", L"OID");
        EXPECT_TRUE(collection->Values().empty());
        collection->Values().emplace(L"W", TextEntry(L"w", 0, 0));
    }
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 1;
    // A single value goes to the most recent device, and now there is none.
    EXPECT_EQ(cache->SetDataValue(L"Single", &value, 0), S_FALSE);

    HKEY rootKey = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, root_.c_str(), 0, KEY_READ, &rootKey), ERROR_SUCCESS);
    std::vector<std::wstring> subkeys;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // Set anew on each turn: the call takes the buffer size in it and puts the length of the
        // name there. A key name has at most 255 characters, so 256 hold it with its 0.
        DWORD length = 256;
        if (RegEnumKeyExW(rootKey, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        subkeys.emplace_back(name, length);
    }
    RegCloseKey(rootKey);
    EXPECT_EQ(subkeys, std::vector<std::wstring>{L"SN1"});
    EXPECT_FALSE(RegGet(DeviceKey(L"SN1", L"OID"), L"W"));
    EXPECT_FALSE(RegGet(DeviceKey(L"SN1", L"OID"), L"Single"));
}

TEST_F(RegCache, SetDataValueWritesOneValueUnderTheMostRecentDevice)
{
    auto cache = NewCache(root_.c_str());
    auto collection = Open(cache, nullptr, L"SN1", L"KDXM");
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 5;
    // The stamp is written as given; no lifespan goes with it, so its age is not judged.
    EXPECT_EQ(cache->SetDataValue(L"N", &value, 77), S_OK);
    EXPECT_EQ(RegGet(DeviceKey(L"SN1", L"KDXM"), L"N")->bytes, DwordBytes(5));
    EXPECT_EQ(GetText(DeviceKey(L"SN1", L"KDXM"), L"N.Expires"), L"77");
    EXPECT_EQ(cache->SetDataValue(nullptr, &value, 77), S_FALSE);
    EXPECT_EQ(cache->SetDataValue(L"N", nullptr, 77), S_FALSE);
}

// The registry refuses a value name longer than 16,383 characters.
TEST_F(RegCache, AFailedWriteReturnsItsFailureAndTheOtherValuesAreStillWritten)
{
    const std::wstring refused(20000, L'n');
    auto cache = NewCache(root_.c_str());
    auto collection = Open(cache, nullptr, L"SN1", L"KDXM");
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 5;
    const HRESULT single = cache->SetDataValue(refused.c_str(), &value, 0);
    EXPECT_TRUE(FAILED(single)) << std::hex << single;
    // A Win32 error code turned into an HRESULT, not a general E_FAIL.
    EXPECT_EQ(HRESULT_FACILITY(single), FACILITY_WIN32) << std::hex << single;

    auto other = Open(cache, nullptr, L"SN1", L"KDXM");
    other->Values().emplace(L"A", TextEntry(L"a", 0, 0));
    other->Values().emplace(refused, TextEntry(L"x", 0, 0));
    other->Values().emplace(L"Z", TextEntry(L"z", 0, 0));
    // The refused name costs only its own value, yet the call still answers with its failure.
    EXPECT_EQ(cache->SetDataValues(&other->Values()), single);
    EXPECT_EQ(GetText(DeviceKey(L"SN1", L"KDXM"), L"A"), L"a");
    EXPECT_EQ(GetText(DeviceKey(L"SN1", L"KDXM"), L"Z"), L"z");

    // The collection's own write at its end goes on past the refused value.
    collection->Values().emplace(L"B", TextEntry(L"b", 0, 0));
    collection->Values().emplace(refused, TextEntry(L"x", 0, 0));
    collection->Values().emplace(L"Y", TextEntry(L"y", 0, 0));
    collection.reset();
    EXPECT_EQ(GetText(DeviceKey(L"SN1", L"KDXM"), L"B"), L"b");
    EXPECT_EQ(GetText(DeviceKey(L"SN1", L"KDXM"), L"Y"), L"y");
}

TEST_F(RegCache, ACacheWithoutKeyPathStoresAndLoadsNothing)
{
    for (const wchar_t* path : {L"", static_cast<const wchar_t*>(nullptr)}) {
        auto cache = NewCache(path);
        // Either path leaves the cache without one, and each call below then answers S_FALSE
        // instead of a failure.
        EXPECT_EQ(Reg(cache)->GetKeyPath(), nullptr);
        auto collection = NewCollection();
        EXPECT_EQ(Reg(cache)->PopulateFromRegistry(nullptr, &collection->Values(), L"SN1", L"OID"), S_FALSE);
        collection->Values().emplace(L"W", TextEntry(L"w", 0, 0));
        EXPECT_EQ(cache->SetDataValues(&collection->Values()), S_FALSE);
        VARIANT value;
        value.vt = VT_I4;
        value.lVal = 1;
        EXPECT_EQ(cache->SetDataValue(L"W", &value, 0), S_FALSE);
        EXPECT_EQ(cache->SetDataValues(nullptr), S_FALSE);
    }
}

} // namespace
