// KDXM, WS and ZVKXML documents of the web server, read through data collections.
#include "DeviceSupport.h"

namespace DeviceTest {
namespace {

std::wstring XmlMap(const wchar_t* protocol, const wchar_t* uri, const wchar_t* xpath)
{
    return std::wstring(L"<DataMaps><XMLDataMap Protocol=\"") + protocol +
           L"\"><DataItem Name=\"V\" Prefix=\"X\" URI=\"" + uri + L"\" XPath=\"" + xpath +
           L"\"/></XMLDataMap></DataMaps>";
}

TEST(Xml, ReadsDeviceDocumentsThroughDataCollections)
{
    const struct
    {
        const wchar_t* protocol;
        const wchar_t* uri;
        const wchar_t* xpath;
        const wchar_t* text;
    } cases[] = {
        {L"KDXM", L"kdxm:vendralKdxmProductConfigDyn", L"//dd:MakeAndModel", kPrinterModel},
        {L"KDXM", L"/DevMgmt/ConsumableConfigDyn.xml", L"//cc:ConsumableInfo[1]/dd:ConsumableLabelCode",
         L"C"},
        {L"WS", L"urn:vendral:imaging:con:service:device:DeviceService", L"//wprt:PrinterLocation",
         kLocation},
        {L"ZVKXML", L"/vendral/device/product_information.xml", L"//ProductSerialNumber", kSerial},
    };
    auto address = Address();
    for (const auto& c : cases) {
        auto collection = Collect(address.Get(), XmlMap(c.protocol, c.uri, c.xpath));
        ASSERT_TRUE(collection) << c.protocol << " " << c.uri;
        const Read read = ReadValue(collection.Get(), L"X:V");
        EXPECT_EQ(read.result, S_OK) << c.protocol << " " << c.uri;
        EXPECT_EQ(read.text, c.text) << c.protocol << " " << c.uri;
    }
}

} // namespace
} // namespace DeviceTest
