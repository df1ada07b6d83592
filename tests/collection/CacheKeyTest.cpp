// Where a collection keeps its values: under the registry key of its own device's serial number and
// protocol, or in a printer's data.
#include "CollectionFixture.h"

#include <algorithm>

using namespace CollectionTest;

namespace {

class CacheKey : public DeviceTest
{
protected:
    // Makes a collection for device over maps, reads its Model, and disposes of it, which stores.
    std::wstring ReadAndStore(FakeHost::FakeDevice& device, Kaltrix::ICacheProvider* cache,
                              const std::wstring& protocol)
    {
        Held<Kaltrix::DataCollection> collection;
        EXPECT_EQ(
            dll_.fromXml(device.Address(), DataMaps({MapElement(protocol)}).c_str(), collection.Put(), cache),
            S_OK);
        return collection.Get() ? ReadValue(collection.Get(), L"P:Model").text : L"<no collection>";
    }

    static bool AskedForSerial(const FakeHost::FakeDevice& device)
    {
        const auto calls = device.MibCalls();
        return std::any_of(calls.begin(), calls.end(), [](const auto& c) { return c.oid == kSerialOid; });
    }

    RegistryRoot root_;
};

TEST_F(CacheKey, EachProtocolStoresUnderItsDevicesSerialNumberAsOneKeyName)
{
    struct Row
    {
        std::wstring protocol;
        void (*serve)(FakeHost::FakeDevice&);
        std::wstring expectedKey;
    };
    const Row rows[] = {
        {L"KDXM", [](FakeHost::FakeDevice& d) { ServeKdxm(d, L"SN\\1"); }, L"SN_1"},
        {L"WS", [](FakeHost::FakeDevice& d) { ServeWs(d, L"MFG:X;SN:ABCDEFGHIJKL;"); }, L"ABCDEFGHIJ"},
        {L"WS", [](FakeHost::FakeDevice& d) { ServeWs(d, L"XYZ"); }, L"XYZ"},
        {L"ZVKXML", [](FakeHost::FakeDevice& d) { ServeZvkxml(d, L"Z\\9\\"); }, L"Z_9_"},
        {L"OID", [](FakeHost::FakeDevice& d) { ServeOid(d, L"urn:uuid:0a1b-2c3d"); }, L"0a1b-2c3d"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Utf8(row.protocol + L" " + row.expectedKey));
        RegistryRoot root;
        FakeHost::FakeDevice device(kDeviceAddress);
        row.serve(device);
        Held<Kaltrix::ICacheProvider> cache(dll_.createRegCache(root.Path().c_str()));
        const std::wstring model = ReadAndStore(device, cache.Get(), row.protocol);
        EXPECT_EQ(root.Subkeys(), std::vector<std::wstring>{row.expectedKey});
        EXPECT_EQ(root.Subkeys(row.expectedKey), std::vector<std::wstring>{row.protocol});
        const std::wstring key = row.expectedKey + L"\\" + row.protocol;
        EXPECT_EQ(root.Value(key, L"P:Model"), model);
        EXPECT_EQ(root.Value(key, L"Map"), row.protocol) << "the static value";
        EXPECT_EQ(root.Value(key, L"Map.Expires"), L"0");
        EXPECT_EQ(device.AddressReferences(), 1);
    }
}

// Serials that differ only after a NUL are two devices, each under a key of its whole serial.
TEST_F(CacheKey, ANulInsideASerialNumberStaysInsideOneKeyName)
{
    Held<Kaltrix::ICacheProvider> cache(dll_.createRegCache(root_.Path().c_str()));
    for (const wchar_t last : {L'X', L'Y'}) {
        FakeHost::FakeDevice device(kDeviceAddress);
        ServeOid(device, nullptr, std::wstring(L"model ") + last);
        device.SetOidText(kSerialOid, std::wstring(L"AB\0", 3) + last);
        EXPECT_EQ(ReadAndStore(device, cache.Get(), L"OID"), std::wstring(L"model ") + last);
    }
    EXPECT_EQ(root_.Subkeys(), (std::vector<std::wstring>{L"AB_X", L"AB_Y"}));
    EXPECT_EQ(root_.Value(L"AB_X\\OID", L"P:Model"), L"model X");
    EXPECT_EQ(root_.Value(L"AB_Y\\OID", L"P:Model"), L"model Y");
}

TEST_F(CacheKey, TwoLiveCollectionsOnOneCacheEachKeepToTheirOwnDevice)
{
    FakeHost::FakeDevice a(L"127.0.0.1");
    FakeHost::FakeDevice b(L"127.0.0.2");
    ServeOid(a, L"A", L"model of A");
    ServeOid(b, L"B", L"model of B");
    Held<Kaltrix::ICacheProvider> cache(dll_.createRegCache(root_.Path().c_str()));
    {
        Held<Kaltrix::DataCollection> first;
        Held<Kaltrix::DataCollection> second;
        const auto maps = DataMaps({MapElement(L"OID")});
        ASSERT_EQ(dll_.fromXml(a.Address(), maps.c_str(), first.Put(), cache.Get()), S_OK);
        ASSERT_EQ(dll_.fromXml(b.Address(), maps.c_str(), second.Put(), cache.Get()), S_OK);
        EXPECT_EQ(ReadValue(first.Get(), L"P:Model").text, L"model of A");
        EXPECT_EQ(ReadValue(second.Get(), L"P:Model").text, L"model of B");
    }
    EXPECT_EQ(root_.Value(L"A\\OID", L"P:Model"), L"model of A");
    EXPECT_EQ(root_.Value(L"B\\OID", L"P:Model"), L"model of B");

    // A later collection of each device is answered from its own key.
    a.SetOidText(kModelOid, L"new model of A");
    b.SetOidText(kModelOid, L"new model of B");
    EXPECT_EQ(ReadAndStore(b, cache.Get(), L"OID"), L"model of B");
    EXPECT_EQ(ReadAndStore(a, cache.Get(), L"OID"), L"model of A");
    EXPECT_EQ(a.AddressReferences(), 1);
    EXPECT_EQ(b.AddressReferences(), 1);
}

TEST_F(CacheKey, ADeviceWithoutSerialNumberNeitherLoadsNorStores)
{
    FakeHost::FakeDevice known(L"127.0.0.1");
    FakeHost::FakeDevice unknown(L"127.0.0.2");
    ServeOid(known, L"A", L"model of A");
    ServeOid(unknown, nullptr, L"model of the other");
    Held<Kaltrix::ICacheProvider> cache(dll_.createRegCache(root_.Path().c_str()));
    EXPECT_EQ(ReadAndStore(known, cache.Get(), L"OID"), L"model of A");

    EXPECT_EQ(ReadAndStore(unknown, cache.Get(), L"OID"), L"model of the other")
        << "values of the previous device were loaded";
    EXPECT_TRUE(AskedForSerial(unknown));
    EXPECT_EQ(root_.Subkeys(), std::vector<std::wstring>{L"A"});
    EXPECT_EQ(root_.Value(L"A\\OID", L"P:Model"), L"model of A") << "stored under the previous device's key";
}

TEST_F(CacheKey, CachesWithoutKeyPathOrInPrinterDataReadNoSerialButAreLinked)
{
    ServeOid(device_, L"A", L"live model");
    {
        Held<Kaltrix::ICacheProvider> cache(dll_.createRegCache(L""));
        EXPECT_EQ(ReadAndStore(device_, cache.Get(), L"OID"), L"live model");
        EXPECT_FALSE(AskedForSerial(device_));
    }

    TestPrinter printer;
    printer.SetText(L"P:Model", L"cached model");
    printer.SetText(L"P:Model.Expires", L"0");
    Held<Kaltrix::ICacheProvider> cache(dll_.createPrintDataCache(printer.Handle()));
    EXPECT_EQ(ReadAndStore(device_, cache.Get(), L"OID"), L"cached model");
    EXPECT_FALSE(AskedForSerial(device_));
    EXPECT_EQ(printer.Text(L"Map"), L"OID") << "the collection wrote through its cache";
    EXPECT_EQ(root_.Subkeys(), std::vector<std::wstring>{});
}

} // namespace
