// Which data map of a specification becomes the device's collection.
#include "CollectionFixture.h"

using namespace CollectionTest;
using FakeHost::HttpAnswer;

namespace {

class MapChoice : public DeviceTest
{
protected:
    // The collection's answer for the static item naming its map and for the map's Model item.
    struct Made
    {
        HRESULT result = E_UNEXPECTED;
        std::wstring map;
        std::wstring model;
    };
    Made Create(const std::vector<std::wstring>& maps, Kaltrix::Address* address = nullptr)
    {
        Made made;
        Held<Kaltrix::DataCollection> collection;
        made.result = dll_.fromXml(address ? address : device_.Address(), DataMaps(maps).c_str(),
                                   collection.Put(), nullptr);
        if (made.result == S_OK) {
            made.map = ReadValue(collection.Get(), L"Map").text;
            made.model = ReadValue(collection.Get(), L"P:Model").text;
        }
        return made;
    }
};

TEST_F(MapChoice, TheFirstMapWhoseProviderAnswersItsProbeIsUsed)
{
    struct Row
    {
        const char* name;
        std::vector<std::wstring> maps;
        bool kdxm, ws, zvkxml, oid; // what the device serves
        std::wstring expectedMap;
        std::wstring expectedModel;
    };
    const std::wstring comment = L"<!-- first -->";
    const std::wstring noProtocol = L"<XMLDataMap><DataItem Name=\"Model\"/></XMLDataMap>";
    const Row rows[] = {
        {"KDXM without a KDXM device",
         {MapElement(L"KDXM"), MapElement(L"OID")},
         false,
         true,
         true,
         true,
         L"OID",
         L"O-Model"},
        {"KDXM on a KDXM device",
         {MapElement(L"KDXM"), MapElement(L"OID")},
         true,
         true,
         true,
         true,
         L"KDXM",
         L"K-Model"},
        {"none, unknown and IPP maps pass",
         {comment, noProtocol, MapElement(L"IPP"), MapElement(L"WS")},
         true,
         true,
         true,
         true,
         L"WS",
         L"W-Model"},
        {"ZVKXML",
         {MapElement(L"ZVKXML"), MapElement(L"KDXM")},
         true,
         true,
         true,
         true,
         L"ZVKXML",
         L"Z-Model"},
        {"only the last map",
         {MapElement(L"WS"), MapElement(L"ZVKXML"), MapElement(L"OID")},
         false,
         false,
         false,
         true,
         L"OID",
         L"O-Model"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeHost::FakeDevice device(kDeviceAddress);
        if (row.kdxm) {
            ServeKdxm(device, L"K1");
        }
        if (row.ws) {
            ServeWs(device, L"SN:W1;");
        }
        if (row.zvkxml) {
            ServeZvkxml(device, L"Z1");
        }
        if (row.oid) {
            ServeOid(device, L"O1");
        }
        const Made made = Create(row.maps, device.Address());
        EXPECT_EQ(made.result, S_OK);
        EXPECT_EQ(made.map, row.expectedMap);
        EXPECT_EQ(made.model, row.expectedModel);
        EXPECT_EQ(device.AddressReferences(), 1);
        EXPECT_EQ(device.LiveRequests(), 0);
        EXPECT_EQ(device.LiveMibConnections(), 0);
    }
}

TEST_F(MapChoice, AWsMapIsPassedOverWhenTheHostReportsItsPortClosed)
{
    FakeHost::FakeDevice device(L"192.0.2.20", true);
    ServeWs(device, L"SN:W1;");
    ServeOid(device, L"O1");
    device.NetAddress()->bWebServicePortAvailable = FALSE;
    EXPECT_EQ(Create({MapElement(L"WS"), MapElement(L"OID")}, device.Address()).map, L"OID");
    EXPECT_TRUE(device.Exchanges().empty()) << "the closed port was asked";

    device.NetAddress()->bWebServicePortAvailable = TRUE;
    EXPECT_EQ(Create({MapElement(L"WS"), MapElement(L"OID")}, device.Address()).map, L"WS");
    EXPECT_EQ(device.AddressReferences(), 1);
}

TEST_F(MapChoice, NoUsableMapFailsAndLeavesOutAlone)
{
    struct Row
    {
        const char* name;
        void (*serve)(FakeHost::FakeDevice&);
    };
    const Row rows[] = {
        {"silent device", [](FakeHost::FakeDevice&) {}},
        {"device answering nonsense",
         [](FakeHost::FakeDevice& d) {
             d.SetHandler([](const FakeHost::HttpExchange&) { return HttpAnswer::Ok("<<not xml"); });
             VARIANT null;
             VariantInit(&null);
             null.vt = VT_NULL;
             d.SetOid(kModelOid, null);
         }},
        {"failing transport",
         [](FakeHost::FakeDevice& d) {
             d.SetCreateRequestResult(E_FAIL, true);
             d.SetCreateMibResult(E_FAIL, true);
         }},
    };
    const auto maps = DataMaps({MapElement(L"KDXM"), MapElement(L"WS"), MapElement(L"ZVKXML"),
                                MapElement(L"IPP"), MapElement(L"OID")});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeHost::FakeDevice device(kDeviceAddress);
        row.serve(device);
        auto* sentinel = reinterpret_cast<Kaltrix::DataCollection*>(0x1234);
        Kaltrix::DataCollection* out = sentinel;
        EXPECT_EQ(dll_.fromXml(device.Address(), maps.c_str(), &out, nullptr), E_FAIL);
        EXPECT_EQ(out, sentinel);
        EXPECT_EQ(device.AddressReferences(), 1);
        EXPECT_EQ(device.LiveRequests(), 0);
        EXPECT_EQ(device.LiveMibConnections(), 0);
    }
}

TEST_F(MapChoice, TheCollectionKeepsItsProviderAndMapAfterTheDocumentIsGone)
{
    ServeKdxm(device_, L"K1");
    Held<Kaltrix::DataCollection> collection;
    ASSERT_EQ(
        dll_.fromXml(device_.Address(), DataMaps({MapElement(L"KDXM")}).c_str(), collection.Put(), nullptr),
        S_OK);
    EXPECT_EQ(device_.AddressReferences(), 2) << "the provider holds the address";
    EXPECT_EQ(ReadValue(collection.Get(), L"P:Model").text, L"K-Model");
    device_.ClearExchanges();
    EXPECT_EQ(ReadValue(collection.Get(), L"P:Model").text, L"K-Model");
    EXPECT_EQ(device_.Exchanges().size(), 0u) << "a kept value is not fetched again";
    collection.Reset();
    EXPECT_EQ(device_.AddressReferences(), 1);
}

} // namespace
