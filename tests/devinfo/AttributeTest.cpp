// The single-attribute questions: media types, an item of the device ID, the strings URI and any
// printer attribute, as texts in buffers of the library's or as a list.
#include "tests/devinfo/DeviceInfoFixture.h"
#include <functional>
#include <list>

using namespace DeviceInfoFixture;

namespace {

using TextCall = std::function<HRESULT(Kaltrix::Address*, wchar_t**)>;

struct TextFunction
{
    TextCall call;
    void (*dispose)(wchar_t*);
};

const TextFunction kMediaTypes{[](Kaltrix::Address* a, wchar_t** out) { return GetMediaTypesString(a, out); },
                               DisposeMediaTypesString};
const TextFunction kStringsUri{
    [](Kaltrix::Address* a, wchar_t** out) { return GetPrinterStringsUri(a, L"fr", out); },
    DisposePrinterStringsUri};
const TextFunction kCommandSet{
    [](Kaltrix::Address* a, wchar_t** out) { return GetDeviceIDStringItem(a, L"CMD", out); },
    DisposeDeviceIDStringItem};
const TextFunction kCommandSetLowerCase{
    [](Kaltrix::Address* a, wchar_t** out) { return GetDeviceIDStringItem(a, L"cmd", out); },
    DisposeDeviceIDStringItem};

TextFunction Attribute(const wchar_t* name)
{
    return {[name](Kaltrix::Address* a, wchar_t** out) { return GetIPPPrinterAttributeValue(a, name, out); },
            DisposeSStringBuffer};
}

const Bytes kMedia = IppBytes::Value(IppBytes::kKeyword, "media-type-supported", "stationery") +
                     IppBytes::More(IppBytes::kKeyword, "photographic");
const Bytes kDeviceId = Text("printer-device-id", "MFG:Example;CMD:PCL,PDF;MDL:X1;");

// job-presets-supported (PWG 5100.13) whose member finishings-col has two collections as values.
const Bytes kPresets = [] {
    using namespace IppBytes;
    return Begin("job-presets-supported") + Member("preset-name") + Value(kName, "", "booklet") +
           Member("finishings-col") + Begin() + Member("finishing-template") + Value(kKeyword, "", "fold") +
           EndCol() + Begin() + Member("finishing-template") + Value(kKeyword, "", "staple") +
           Member("stitching") + Begin() + Member("stitching-reference-edge") + Value(kKeyword, "", "left") +
           EndCol() + EndCol() + EndCol();
}();

// printer-contact-col (PWG 5100.13) whose contact-uri has no value.
const Bytes kContact = [] {
    using namespace IppBytes;
    return Begin("printer-contact-col") + Member("contact-uri") + Value(kNoValue, "", "") +
           Member("contact-name") + WithLanguage(kNameWithLanguage, "", "en", "Desk") + EndCol();
}();

struct TextCase
{
    const char* name;
    Bytes printer;
    TextFunction function;
    HRESULT result;
    const wchar_t* text; // NULL: no buffer on S_OK, the caller's pointer kept otherwise
};

class Attributes : public DeviceInfoTest
{};

TEST_F(Attributes, EachQuestionGivesItsTextOnlyForATextValue)
{
    const TextCase cases[] = {
        {"media types joined", kMedia, kMediaTypes, S_OK, L"stationery,photographic"},
        {"no media types", "", kMediaTypes, E_FAIL, nullptr},
        {"empty media types", IppBytes::Value(IppBytes::kKeyword, "media-type-supported", ""), kMediaTypes,
         E_FAIL, nullptr},
        {"media types as a range", Range("media-type-supported"), kMediaTypes, E_FAIL, nullptr},
        {"strings URI", IppBytes::Value(IppBytes::kUri, "printer-strings-uri", "http://127.0.0.1/fr.strings"),
         kStringsUri, S_OK, L"http://127.0.0.1/fr.strings"},
        {"empty strings URI", IppBytes::Value(IppBytes::kUri, "printer-strings-uri", ""), kStringsUri, S_OK,
         nullptr},
        {"no strings URI", "", kStringsUri, E_FAIL, nullptr},
        {"strings URI as a resolution", Resolution("printer-strings-uri"), kStringsUri, E_FAIL, nullptr},
        {"device ID item", kDeviceId, kCommandSet, S_OK, L"PCL,PDF"},
        {"device ID keys keep their case", kDeviceId, kCommandSetLowerCase, E_FAIL, nullptr},
        {"device ID item without a value", Text("printer-device-id", "MFG:Example;CMD:;"), kCommandSet,
         E_FAIL, nullptr},
        {"device ID as written: a piece without a colon, a last item without its semicolon",
         Text("printer-device-id", "junk;CMD:PCL"), kCommandSet, S_OK, L"PCL"},
        {"no device ID", "", kCommandSet, E_FAIL, nullptr},
        {"device ID as a range", Range("printer-device-id"), kCommandSet, E_FAIL, nullptr},
        {"attribute by alternatives", Text("printer-info", "Hall"),
         Attribute(L"printer-location_OR_printer-info"), S_OK, L"Hall"},
        {"attribute by a collection path", IppBytes::MediaColDefault(),
         Attribute(L"media-col-default[0].media-type"), S_OK, L"stationery"},
        {"attribute as a resolution", Resolution("printer-resolution-default"),
         Attribute(L"printer-resolution-default"), E_FAIL, nullptr},
        {"absent attribute", "", Attribute(L"printer-info"), E_FAIL, nullptr},
        {"text with a language",
         IppBytes::WithLanguage(IppBytes::kTextWithLanguage, "printer-info", "de", "Flur"),
         Attribute(L"printer-info"), S_OK, L"Flur"},
        {"names with a language, joined",
         IppBytes::WithLanguage(IppBytes::kNameWithLanguage, "marker-names", "en", "Cyan") +
             IppBytes::WithLanguage(IppBytes::kNameWithLanguage, "", "en", "Black"),
         Attribute(L"marker-names"), S_OK, L"Cyan,Black"},
        {"device ID with a language",
         IppBytes::WithLanguage(IppBytes::kTextWithLanguage, "printer-device-id", "en",
                                "MFG:Example;CMD:PCL;"),
         kCommandSet, S_OK, L"PCL"},
        {"a member with a language", kContact, Attribute(L"printer-contact-col.contact-name"), S_OK, L"Desk"},
        {"a member without a value", kContact, Attribute(L"printer-contact-col.contact-uri"), E_FAIL,
         nullptr},
        {"the second collection of a member", kPresets,
         Attribute(L"job-presets-supported[0].finishings-col.stitching.stitching-reference-edge"), S_OK,
         L"left"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Printer(c.printer);
        wchar_t before[] = L"before";
        wchar_t* out = before;
        EXPECT_EQ(c.function.call(device.Address(), &out), c.result);
        if (c.result == S_OK && c.text) {
            ASSERT_NE(out, before);
            EXPECT_STREQ(out, c.text);
            c.function.dispose(out);
        } else {
            EXPECT_EQ(out, c.result == S_OK ? nullptr : before);
        }
        EXPECT_EQ(device.LiveRequests(), 0);
        EXPECT_EQ(device.AddressReferences(), 1);
    }
}

TEST_F(Attributes, TheProviderAsksForEverythingInTheCallersLanguageOrInEnglish)
{
    Printer(IppBytes::Value(IppBytes::kUri, "printer-strings-uri", "http://127.0.0.1/fr.strings") + kMedia);
    wchar_t* out = nullptr;
    ASSERT_EQ(GetPrinterStringsUri(device.Address(), L"fr", &out), S_OK);
    DisposePrinterStringsUri(out);
    ASSERT_EQ(GetMediaTypesString(device.Address(), &out), S_OK);
    DisposeMediaTypesString(out);
    const auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    const char* languages[] = {"fr", "en"};
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        EXPECT_EQ(exchanges[i].path, L"/ipp/print");
        EXPECT_TRUE(ProviderFixture::Contains(
            exchanges[i].body,
            IppBytes::Value(IppBytes::kLanguage, "attributes-natural-language", languages[i])));
        EXPECT_TRUE(
            ProviderFixture::Contains(exchanges[i].body, ProviderFixture::RequestedAttributes("all")));
        EXPECT_TRUE(ProviderFixture::Contains(exchanges[i].body,
                                              ProviderFixture::PrinterUriSent("ipp://127.0.0.1/ipp/print")));
    }
}

TEST_F(Attributes, APrinterThatCannotBeQueriedFailsWithTheCreationsLastError)
{
    device.Serve(631, L"/ipp/print", HttpAnswer::Status(503));
    wchar_t before[] = L"before";
    wchar_t* out = before;
    std::list<std::wstring> types{L"kept"};
    SetLastError(0);
    EXPECT_EQ(GetMediaTypesString(device.Address(), &out), E_FAIL);
    EXPECT_EQ(GetLastError(), 503u);
    EXPECT_EQ(GetMediaTypesList(device.Address(), &types), E_FAIL);
    EXPECT_EQ(GetIPPPrinterAttributeValue(device.Address(), L"printer-info", &out), E_FAIL);
    EXPECT_EQ(out, before);
    EXPECT_EQ(types, std::list<std::wstring>{L"kept"});
}

struct ListCase
{
    const char* name;
    Bytes printer;
    HRESULT result;
    std::list<std::wstring> after;
};

TEST_F(Attributes, TheMediaTypesListHoldsExactlyThePrintersTypesOrIsLeftAlone)
{
    const ListCase cases[] = {
        {"two types replace what the list held", kMedia, S_OK, {L"stationery", L"photographic"}},
        {"an empty value empties it",
         IppBytes::Value(IppBytes::kKeyword, "media-type-supported", ""),
         S_OK,
         {}},
        {"no types", "", E_FAIL, {L"kept"}},
        {"a range", Range("media-type-supported"), E_FAIL, {L"kept"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        Printer(c.printer);
        std::list<std::wstring> types{L"kept"};
        EXPECT_EQ(GetMediaTypesList(device.Address(), &types), c.result);
        EXPECT_EQ(types, c.after);
    }
    Printer(kMedia);
    EXPECT_EQ(GetMediaTypesList(device.Address(), nullptr), S_OK) << "a NULL list only asks";
    Printer("");
    EXPECT_EQ(GetMediaTypesList(device.Address(), nullptr), E_FAIL);
}

// Bad input is refused before the device is asked anything.
TEST_F(Attributes, NullArgumentsGiveEFailWithoutTouchingTheDevice)
{
    Printer(kMedia + kDeviceId);
    std::list<std::wstring> types;
    std::map<std::wstring, std::wstring> entries;
    wchar_t before[] = L"before";
    wchar_t* out = before;
    wchar_t* second = before;
    Kaltrix::Address* address = device.Address();
    const std::function<HRESULT()> calls[] = {
        [&] { return GetMediaTypesList(nullptr, &types); },
        [&] { return GetMediaTypesString(nullptr, &out); },
        [&] { return GetMediaTypesString(address, nullptr); },
        [&] { return GetPrinterStringsUri(nullptr, L"fr", &out); },
        [&] { return GetPrinterStringsUri(address, L"fr", nullptr); },
        [&] { return GetDeviceIDStringItem(nullptr, L"CMD", &out); },
        [&] { return GetDeviceIDStringItem(address, nullptr, &out); },
        [&] { return GetDeviceIDStringItem(address, L"CMD", nullptr); },
        [&] { return GetIPPPrinterAttributeValue(nullptr, L"printer-name", &out); },
        [&] { return GetIPPPrinterAttributeValue(address, nullptr, &out); },
        [&] { return GetIPPPrinterAttributeValue(address, L"printer-name", nullptr); },
        [&] { return GetDeviceLocaleStrings(address, L"fr", nullptr, &second); },
        [&] { return GetDeviceLocaleStrings(address, L"fr", &out, nullptr); },
        [&] { return GetDeviceLocaleStringsCollection(nullptr, L"fr", &entries, &out); },
        [&] { return GetDeviceLocaleStringsCollection(address, L"fr", nullptr, &out); },
        [&] { return GetDeviceLocaleStringsCollection(address, L"fr", &entries, nullptr); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i](), E_FAIL);
    }
    EXPECT_EQ(out, before);
    EXPECT_EQ(second, before);
    EXPECT_EQ(device.RequestsMade(), 0);

    SetLastError(0);
    EXPECT_EQ(GetDeviceLocaleStrings(nullptr, L"fr", &out, &second), E_FAIL);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(out, before);
}

TEST(Dispose, EveryDisposeFunctionAcceptsNullAndTheContainersAreEmptied)
{
    DisposeStringBuffer(nullptr, nullptr);
    DisposeStringCollection(nullptr, nullptr);
    DisposeMediaTypesList(nullptr);
    DisposeMediaTypesString(nullptr);
    DisposePrinterStringsUri(nullptr);
    DisposeDeviceIDStringItem(nullptr);
    DisposeSStringBuffer(nullptr);

    std::map<std::wstring, std::wstring> entries{{L"Cancel", L"Annuler"}};
    DisposeStringCollection(&entries, nullptr);
    EXPECT_TRUE(entries.empty());
    std::list<std::wstring> types{L"stationery"};
    DisposeMediaTypesList(&types);
    EXPECT_TRUE(types.empty());
}

} // namespace
