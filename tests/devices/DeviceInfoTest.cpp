// The device-information functions against ippeveprinter: media types, device ID items, any
// attribute, and the strings file that the printer serves over https on its IPP port.
#include "DeviceSupport.h"
#include <list>
#include <map>

namespace DeviceTest {
namespace {

TEST(DeviceInformation, ReadsMediaTypesDeviceIdItemsAndAttributes)
{
    auto address = Address();
    const std::list<std::wstring> expected = {L"auto",
                                              L"cardstock",
                                              L"envelope",
                                              L"labels",
                                              L"other",
                                              L"stationery",
                                              L"stationery-letterhead",
                                              L"transparency"};
    // Starts with an entry that must be gone afterwards: the call replaces the list's contents and
    // does not append to them.
    std::list<std::wstring> types = {L"left over"};
    ASSERT_EQ(GetMediaTypesList(address.Get(), &types), S_OK);
    EXPECT_EQ(types, expected);
    DisposeMediaTypesList(&types);

    wchar_t* joined = nullptr;
    ASSERT_EQ(GetMediaTypesString(address.Get(), &joined), S_OK);
    EXPECT_STREQ(joined,
                 L"auto,cardstock,envelope,labels,other,stationery,stationery-letterhead,transparency");
    // Each text that the library hands out goes back through the matching Dispose function.
    DisposeMediaTypesString(joined);

    const struct
    {
        const wchar_t* key;
        HRESULT result;
        const wchar_t* value;
    } items[] = {
        {L"MFG", S_OK, L"Demo"},  {L"MDL", S_OK, L"Printer 100"},
        {L"CMD", S_OK, L"PDF"},   {L"mdl", E_FAIL, nullptr}, // keys are case-sensitive
        {L"SN", E_FAIL, nullptr},
    };
    for (const auto& item : items) {
        // A marker for the output pointer. A failing call must leave the pointer alone, and since
        // it then still points to this local array, it must not be passed to the Dispose function.
        wchar_t untouched[] = L"untouched";
        wchar_t* value = untouched;
        EXPECT_EQ(GetDeviceIDStringItem(address.Get(), item.key, &value), item.result) << item.key;
        // Only a successful call has a buffer to release.
        if (item.value) {
            EXPECT_STREQ(value, item.value) << item.key;
            DisposeDeviceIDStringItem(value);
        } else {
            EXPECT_EQ(value, untouched) << item.key << ": the output is left as it was";
        }
    }

    wchar_t* info = nullptr;
    // Asks for an attribute by its IPP name, so the function is not tied to a fixed set of them.
    ASSERT_EQ(GetIPPPrinterAttributeValue(address.Get(), L"printer-info", &info), S_OK);
    EXPECT_STREQ(info, kPrinterModel);
    DisposeSStringBuffer(info);
}

TEST(DeviceInformation, FetchesTheStringsFileOverHttpsFromThePrinterPort)
{
    {
        auto address = Address();
        wchar_t* uri = nullptr;
        ASSERT_EQ(GetPrinterStringsUri(address.Get(), L"en", &uri), S_OK);
        ASSERT_NE(uri, nullptr);
        const std::wstring text(uri);
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(text.rfind(L"https://", 0), 0u) << text;
        EXPECT_NE(text.find(L":631/"), std::wstring::npos) << text;
        DisposePrinterStringsUri(uri);
    }
    {
        auto address = Address();
        // The whole file comes back as one text, with the language that was found; both buffers
        // are released together below.
        wchar_t* strings = nullptr;
        wchar_t* language = nullptr;
        ASSERT_EQ(GetDeviceLocaleStrings(address.Get(), L"en", &strings, &language), S_OK);
        EXPECT_NE(std::wstring(strings).find(L"\"media-type.stationery\" = \"Plain Paper\";"),
                  std::wstring::npos);
        EXPECT_STREQ(language, L"en");
        DisposeStringBuffer(strings, language);
    }
    {
        auto address = Address();
        // Holds a key that the strings file also defines, as "Plain Paper" in the block above. The
        // call merges into the map instead of replacing it, so "kept" stays and only the two
        // missing keys are added. This differs from the media type list, whose old contents are
        // lost.
        std::map<std::wstring, std::wstring> entries = {{L"media-type.stationery", L"kept"}};
        wchar_t* language = nullptr;
        ASSERT_EQ(GetDeviceLocaleStringsCollection(address.Get(), L"en", &entries, &language), S_OK);
        const std::map<std::wstring, std::wstring> expected = {
            {L"media-type.stationery", L"kept"}, // a key that the map holds keeps its value
            {L"media-type.photographic-glossy", L"Glossy Photo Paper"},
            {L"printer-state-reasons.none", L"Ready"},
        };
        EXPECT_EQ(entries, expected) << "the comment is passed over";
        // Empties the caller's map as well as releasing the language, so entries that are still
        // needed have to be copied first.
        DisposeStringCollection(&entries, language);
        EXPECT_TRUE(entries.empty());
    }
}

} // namespace
} // namespace DeviceTest
