// The type text of the product's own counted classes, as the library reports them: in the line of
// every count change and in the unload report, read from the log file of a child run that loads the
// library, makes one object of each kind through its exports and leaves some alive.
#include "Kaltrix/CacheProviders.h"
#include "Kaltrix/ClientAPI.h"
#include "Kaltrix/DataCollection.h"
#include "Kaltrix/DeviceX509CertProvider.h"
#include "Kaltrix/IPPRequestBase.h"
#include "Kaltrix/IPPResponseBase.h"
#include "Kaltrix/KDXMProvider.h"
#include "Kaltrix/OIDProvider.h"
#include "Kaltrix/WSProvider.h"
#include "support/ChildRun.h"
#include "support/FakeDevice.h"
#include "support/ProductLibrary.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

using namespace ChildRun;
using FakeHost::HttpAnswer;

namespace {

const wchar_t kTypeText[] = L"<GetTypeName(): class identification disabled, refer to IDisposableImpl>";

// A device that answers the probes of all three device XML protocols and of SNMP.
void ServeEveryProtocol(FakeHost::FakeDevice& device)
{
    device.Serve(8080, L"/DevMgmt/DiscoveryTree.xml",
                 HttpAnswer::Ok("<t xmlns:dd=\"urn:d\"><r><dd:ResourceType>kdxm:vendralKdxmProductConfigDyn"
                                "</dd:ResourceType><dd:ResourceURI>/c.xml</dd:ResourceURI></r></t>"));
    device.Serve(8080, L"/c.xml", HttpAnswer::Ok("<c><s>S-1</s></c>"));
    device.Serve(3910, L"/device",
                 HttpAnswer::Ok("<e xmlns:wprt=\"urn:p\"><wprt:DeviceId>MFG:X;</wprt:DeviceId></e>"));
    device.Serve(80, L"/vendral/device/product_information.xml",
                 HttpAnswer::Ok("<p><ProductSerialNumber>Z-1</ProductSerialNumber><Model>M</Model></p>"));
    device.SetOidText(L"1.3.6.1.2.1.25.3.2.1.3.1", L"Printer");
}

const wchar_t kZvkxmlMap[] =
    L"<DataMaps><XMLDataMap Protocol=\"ZVKXML\"><DataItem Name=\"Model\" Prefix=\"P\" "
    L"URI=\"/vendral/device/product_information.xml\" XPath=\"//Model\"/>"
    L"</XMLDataMap></DataMaps>";
const wchar_t kOidMap[] = L"<DataMaps><OIDDataMap><DataItem Name=\"Model\" Prefix=\"P\" "
                          L"OID=\"1.3.6.1.2.1.25.3.2.1.3.1\"/></OIDDataMap></DataMaps>";

// What the child does. It runs only when the parent test starts it.
TEST(TypeNameReportChild, DISABLED_MakeEveryKindThroughTheLibrary)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ProductLibrary::Loaded library;
    ASSERT_TRUE(library) << "kaltdm32.dll not found beside the program";
    FakeHost::FakeDevice device;
    ServeEveryProtocol(device);

    auto createKdxm = library.Find<Kaltrix::KDXMProvider* (*)(Kaltrix::Address*)>("CreateKDXMProvider");
    auto createWs = library.Find<Kaltrix::WSProvider* (*)(Kaltrix::Address*)>("CreateWSProvider");
    auto createOid = library.Find<Kaltrix::OIDProvider* (*)(Kaltrix::Address*)>("CreateOIDProvider");
    auto createCache = library.Find<Kaltrix::ICacheProvider* (*)(const wchar_t*)>("CreateRegCacheProvider");
    auto createRequest = library.Find<Kaltrix::IPPRequestBase* (*)()>("CreateIPPRequest");
    auto createResponse = library.Find<Kaltrix::IPPResponseBase* (*)()>("CreateIPPResponse");
    auto createCollection =
        library.Find<HRESULT (*)(Kaltrix::Address*, const wchar_t*, Kaltrix::DataCollection**,
                                 Kaltrix::ICacheProvider*)>("CreateDataCollectionFromXML");
    auto createCert =
        library.Find<Kaltrix::DeviceX509CertProvider* (*)(Kaltrix::Address*)>("CreateDeviceX509CertProvider");
    ASSERT_TRUE(createKdxm && createWs && createOid && createCache && createRequest && createResponse &&
                createCollection && createCert);

    Kaltrix::KDXMProvider* kdxm = createKdxm(device.Address());
    Kaltrix::WSProvider* ws = createWs(device.Address());
    Kaltrix::OIDProvider* oid = createOid(device.Address());
    Kaltrix::ICacheProvider* cache = createCache(L"Software\\KaltTest\\TypeNames");
    Kaltrix::IPPRequestBase* request = createRequest();
    Kaltrix::IPPResponseBase* response = createResponse();
    Kaltrix::DeviceX509CertProvider* cert = createCert(device.Address());
    ASSERT_TRUE(kdxm && ws && oid && cache && request && response && cert);
    // A ZVKXML provider, a data map and an XML data mapper.
    Kaltrix::DataCollection* collection = nullptr;
    ASSERT_EQ(createCollection(device.Address(), kZvkxmlMap, &collection, nullptr), S_OK);
    ASSERT_NE(collection, nullptr);
    // An OID data mapper and its map.
    Kaltrix::DataCollection* oidCollection = nullptr;
    ASSERT_EQ(createCollection(device.Address(), kOidMap, &oidCollection, nullptr), S_OK);
    ASSERT_NE(oidCollection, nullptr);

    EXPECT_EQ(ws->AddRef(), 2);
    EXPECT_EQ(ws->Dispose(), 1);
    oid->Dispose();
    cache->Dispose();
    request->Dispose();
    response->Dispose();
    cert->Dispose();
    oidCollection->Dispose();
    // Left alive for the unload report: the KDXM and WS providers and the collection.
    static_cast<void>(kdxm);
    static_cast<void>(collection);
}

TEST(TypeNameReport, EveryCountedClassOfTheLibraryGivesTheFixedTypeText)
{
    const ModuleLog log =
        RunSelfWithModuleLog(L"TypeNameReportChild.*", L"Utils", 0x10 | 0x80); // info, error
    ASSERT_EQ(log.exitCode, 0u);
    const auto& lines = log.lines;
    ASSERT_FALSE(lines.empty()) << "the child wrote no log";

    const std::size_t changes = CountContaining(lines, L") ref is ");
    EXPECT_GE(changes, 16u) << "each object's creation and release, and the extra reference";
    EXPECT_EQ(CountContaining(lines, L"(I0) " + std::wstring(kTypeText) + L" ("), changes)
        << "a count change of some class wrote no type text";

    const std::size_t remaining = CountContaining(lines, L") remains in object set with ref count of 1");
    EXPECT_GE(remaining, 4u) << "the KDXM and WS providers, the collection's mapper, provider and map";
    EXPECT_EQ(CountContaining(lines, L"(##) " + std::wstring(kTypeText) + L" ("), remaining)
        << "an object left alive was reported without its type text";
}

} // namespace
