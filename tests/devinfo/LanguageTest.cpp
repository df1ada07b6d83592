// A printer that sends its names and texts with a language, read through the exported functions.
#include "tests/devinfo/DeviceInfoFixture.h"
#include "tests/fixtures/LanguageReply.h"

using namespace DeviceInfoFixture;
using LanguageReply::Wide;

namespace {

using LanguagePrinter = DeviceInfoTest;

// Each attribute sent with a language reads as its texts, as the same texts without one do: an
// empty text as absent, several values joined by ",".
TEST_F(LanguagePrinter, EveryTextOrNameWithALanguageReadsAsItsText)
{
    for (const bool withLanguage : {true, false}) {
        SCOPED_TRACE(withLanguage ? "with a language" : "without a language");
        device.Serve(631, L"/ipp/print", HttpAnswer::Ok(LanguageReply::Reply(withLanguage)));
        for (const LanguageReply::Attribute& attribute : LanguageReply::kAttributes) {
            SCOPED_TRACE(attribute.name);
            const std::string text = LanguageReply::Joined(attribute);
            wchar_t* out = nullptr;
            const HRESULT result =
                GetIPPPrinterAttributeValue(device.Address(), Wide(attribute.name).c_str(), &out);
            if (text.empty()) {
                EXPECT_EQ(result, E_FAIL);
                EXPECT_EQ(out, nullptr);
                continue;
            }
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(out ? std::wstring(out) : L"<none>", Wide(text));
            if (out) {
                DisposeSStringBuffer(out);
            }
        }
    }
}

// The items of a device ID sent with a language.
TEST_F(LanguagePrinter, ADeviceIdWithALanguageGivesItsItems)
{
    device.Serve(631, L"/ipp/print", HttpAnswer::Ok(LanguageReply::Reply()));
    const struct
    {
        const wchar_t* key;
        const wchar_t* item;
    } items[] = {{L"MFG", L"Example"}, {L"MDL", L"Inkjet 500"}, {L"CMD", L"PWGRaster,PDF"}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.key);
        wchar_t* out = nullptr;
        EXPECT_EQ(GetDeviceIDStringItem(device.Address(), item.key, &out), S_OK);
        EXPECT_EQ(out ? std::wstring(out) : L"<none>", item.item);
        if (out) {
            DisposeDeviceIDStringItem(out);
        }
    }
}

} // namespace
