// The provider creation functions as a host finds them in the library: by undecorated name.
#include "XmlFixture.h"
#include "Kaltrix/KDXMProvider.h"
#include "Kaltrix/OIDProvider.h"
#include "Kaltrix/WSProvider.h"
#include "src/Win32/Variant.h"
#include "support/ProductLibrary.h"

using namespace XmlTest;
using FakeHost::HttpAnswer;

namespace {

using CreateKdxm = Kaltrix::KDXMProvider* (*)(Kaltrix::Address*);
using CreateWs = Kaltrix::WSProvider* (*)(Kaltrix::Address*);
using CreateOid = Kaltrix::OIDProvider* (*)(Kaltrix::Address*);

// The fixture adds nothing to DeviceTest. The fake device and its address come from the base,
// while the providers are created by function pointers looked up in the loaded library.
class ExportedFunctionsTest : public DeviceTest
{};

TEST_F(ExportedFunctionsTest, HostsCreateProvidersThroughTheLibrary)
{
    // Declared ahead of the provider references, so it is destroyed after them: the objects they
    // dispose of were created by code in this library.
    ProductLibrary::Loaded library;
    ASSERT_TRUE(library) << "kaltdm32.dll not found beside the program";
    auto createKdxm = library.Find<CreateKdxm>("CreateKDXMProvider");
    auto createWs = library.Find<CreateWs>("CreateWSProvider");
    auto createOid = library.Find<CreateOid>("CreateOIDProvider");
    // These are fatal checks because the pointers are called below.
    ASSERT_NE(createKdxm, nullptr);
    ASSERT_NE(createWs, nullptr);
    ASSERT_NE(createOid, nullptr);

    // The tree maps the type to /c.xml. The creation functions probe the device, so these answers
    // must be in place before the first of them is called.
    device_.Serve(8080, L"/DevMgmt/DiscoveryTree.xml",
                  HttpAnswer::Ok("<t xmlns:dd=\"urn:d\"><r><dd:ResourceType>kdxm:vendralKdxmProductConfigDyn"
                                 "</dd:ResourceType><dd:ResourceURI>/c.xml</dd:ResourceURI></r></t>"));
    device_.Serve(8080, L"/c.xml", HttpAnswer::Ok("<c><s>S-1</s></c>"));
    device_.Serve(3910, L"/device",
                  HttpAnswer::Ok("<e xmlns:wprt=\"urn:p\"><wprt:DeviceId>MFG:X;</wprt:DeviceId></e>"));

    auto kdxm = TarnUtils::CDisposableRef<Kaltrix::KDXMProvider>::Adopt(createKdxm(device_.Address()));
    ASSERT_TRUE(kdxm);
    EXPECT_EQ(ReadValue(kdxm.Get(), L"kdxm:vendralKdxmProductConfigDyn", L"//s").text, L"S-1");
    auto ws = TarnUtils::CDisposableRef<Kaltrix::WSProvider>::Adopt(createWs(device_.Address()));
    ASSERT_TRUE(ws);
    EXPECT_EQ(ReadValue(ws.Get(), L"urn:a:device:DeviceService", L"//wprt:DeviceId").text, L"MFG:X;");
    // One reference belongs to the fixture and one to each of the two living providers: 1 + 1 + 1
    // = 3.
    EXPECT_EQ(device_.AddressReferences(), 3);

    device_.SetOidText(L"1.3.6.1.2.1.25.3.2.1.3.1", L"Printer");
    device_.SetOidText(L"1.5.1", L"five");
    auto oid = TarnUtils::CDisposableRef<Kaltrix::OIDProvider>::Adopt(createOid(device_.Address()));
    ASSERT_TRUE(oid);
    Win32::Variant value;
    EXPECT_EQ(oid->GetValue(L"1.5.1", value.Get()), S_OK);
    EXPECT_EQ(value->vt, VT_BSTR);
    EXPECT_STREQ(value->bstrVal, L"five");
    // Disposes of the provider now, so that the next line can show that its MIB connection ended
    // with it.
    oid.Reset();
    EXPECT_EQ(device_.LiveMibConnections(), 0);

    // A null address gives a null provider from every one of the three functions.
    EXPECT_EQ(createKdxm(nullptr), nullptr);
    EXPECT_EQ(createWs(nullptr), nullptr);
    EXPECT_EQ(createOid(nullptr), nullptr);
}

} // namespace
