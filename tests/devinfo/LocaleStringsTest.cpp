// The printer's strings file: where it is fetched from, the exchange's failures, and its entries.
#include "tests/devinfo/DeviceInfoFixture.h"
#include <map>

using namespace DeviceInfoFixture;

namespace {

using Entries = std::map<std::wstring, std::wstring>;

constexpr HRESULT kExchangeFailed = static_cast<HRESULT>(0x80190001);

Bytes Strings(const std::string& uri, const std::string& configured = "fr")
{
    return IppBytes::Value(IppBytes::kUri, "printer-strings-uri", uri) +
           IppBytes::Value(IppBytes::kLanguage, "natural-language-configured", configured) +
           IppBytes::Value(IppBytes::kLanguage, "generated-natural-language-supported", "en");
}

const char kFile[] = "\"Cancel\" = \"Annuler\";\n\"media-type.photographic\" = \"Papier photo\";\n";

class LocaleStrings : public DeviceInfoTest
{
protected:
    // What GetDeviceLocaleStrings gave: its result and, on S_OK, its two texts.
    struct Fetched
    {
        HRESULT result = E_FAIL;
        std::wstring strings, language;
    };
    Fetched Fetch()
    {
        wchar_t before[] = L"before";
        wchar_t* strings = before;
        wchar_t* language = before;
        Fetched fetched;
        fetched.result = GetDeviceLocaleStrings(device.Address(), L"fr", &strings, &language);
        if (fetched.result == S_OK) {
            fetched.strings = strings;
            fetched.language = language;
            DisposeStringBuffer(strings, language);
        } else {
            EXPECT_EQ(strings, before);
            EXPECT_EQ(language, before);
        }
        return fetched;
    }
};

struct LocationCase
{
    const char* name;
    std::string uri;
    int port; // of the GET
    bool extended;
    std::wstring path;
    const wchar_t* portText; // the address's afterwards
    bool secure;
};

// The request path is the URI's own path and query, whatever the host, and only the authority has a
// port: digits, "localhost" and ":" in the path stay where they are.
TEST_F(LocaleStrings, TheFileIsFetchedFromTheUrisPathAndTheAuthoritysPort)
{
    const LocationCase cases[] = {
        {"https, IPv4 and port 631", "https://127.0.0.1:631/ipp/en.strings", 631, true, L"/ipp/en.strings",
         L"631", true},
        {"no port", "http://127.0.0.1/ipp/fr.strings", 80, false, L"/ipp/fr.strings", L"", false},
        {"port digits in the path", "http://192.168.1.20:631/res/631/x.strings", 631, true,
         L"/res/631/x.strings", L"631", false},
        {"localhost", "http://localhost:631/localhost/fr.strings", 631, true, L"/localhost/fr.strings",
         L"631", false},
        {"a name and a query", "http://printer.example/strings/fr.strings?v=2", 80, false,
         L"/strings/fr.strings?v=2", L"", false},
        {"IPv6 literal", "http://[fe80::1]:631/fr.strings", 631, true, L"/fr.strings", L"631", false},
        {"a colon in the path, another port", "http://10.0.0.1:8080/a:b.strings", 80, false, L"/a:b.strings",
         L"8080", false},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearExchanges();
        device.Address()->SetPort(L"");
        device.Address()->SetSecure(false);
        Printer(Strings(c.uri));
        device.Serve(c.port, c.path, HttpAnswer::Ok(kFile));
        const Fetched fetched = Fetch();
        EXPECT_EQ(fetched.result, S_OK);
        EXPECT_EQ(fetched.strings,
                  L"\"Cancel\" = \"Annuler\";\n\"media-type.photographic\" = \"Papier photo\";\n");
        EXPECT_EQ(fetched.language, L"fr");
        const auto gets = Gets();
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_EQ(gets[0].port, c.port);
        EXPECT_EQ(gets[0].extended, c.extended);
        EXPECT_EQ(gets[0].path, c.path);
        EXPECT_STREQ(device.Address()->GetPort(), c.portText);
        EXPECT_EQ(device.Address()->IsSecure(), c.secure);
        // An https file comes from the printer itself, which signs its own certificate.
        EXPECT_EQ(gets[0].certIgnoreFlags, c.secure ? 0x00803100u : 0u);
    }
}

TEST_F(LocaleStrings, TheFileIsDecodedFromUtf8)
{
    Printer(Strings("http://127.0.0.1/fr.strings"));
    device.Serve(80, L"/fr.strings", HttpAnswer::Ok("\"Settings\" = \"R\xC3\xA9glages\";\n"));
    EXPECT_EQ(Fetch().strings, L"\"Settings\" = \"R\u00E9glages\";\n");
}

struct ExchangeCase
{
    const char* name;
    HttpAnswer answer;
};

TEST_F(LocaleStrings, AFailedExchangeGivesItsOwnResultAndLastError)
{
    HttpAnswer noBody = HttpAnswer::Ok("");
    noBody.noBody = true;
    HttpAnswer noResponse = HttpAnswer::Ok(kFile);
    noResponse.noResponse = true;
    const ExchangeCase cases[] = {
        {"not found", HttpAnswer::Status(404)},
        {"no body", noBody},
        {"no response object", noResponse},
        {"transport failure", HttpAnswer::TransportFailure(12029)},
    };
    for (const ExchangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Printer(Strings("http://127.0.0.1/fr.strings"));
        device.Serve(80, L"/fr.strings", c.answer);
        SetLastError(0);
        EXPECT_EQ(Fetch().result, kExchangeFailed);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_READ_FAULT));
    }
}

struct RefusalCase
{
    const char* name;
    Bytes printer;
};

// Nothing is fetched when the printer does not say where the file is or in what language.
TEST_F(LocaleStrings, WithoutAStringsUriOrAConfiguredLanguageNothingIsFetched)
{
    const RefusalCase cases[] = {
        {"no strings URI", IppBytes::Value(IppBytes::kLanguage, "natural-language-configured", "fr")},
        {"an empty strings URI", Strings("")},
        {"a strings URI that is a range",
         Range("printer-strings-uri") +
             IppBytes::Value(IppBytes::kLanguage, "natural-language-configured", "fr")},
        {"no configured language",
         IppBytes::Value(IppBytes::kUri, "printer-strings-uri", "http://127.0.0.1/fr.strings")},
        {"a configured language that is a resolution",
         IppBytes::Value(IppBytes::kUri, "printer-strings-uri", "http://127.0.0.1/fr.strings") +
             Resolution("natural-language-configured")},
        {"a URI without a path", Strings("http://127.0.0.1")},
        {"no URI at all", Strings("fr.strings")},
    };
    device.SetHandler([](const HttpExchange&) { return HttpAnswer::Ok(kFile); });
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearExchanges();
        Printer(c.printer);
        EXPECT_EQ(Fetch().result, E_FAIL);
        EXPECT_TRUE(Gets().empty());
    }
}

TEST_F(LocaleStrings, AnEmptyFileIsAFailure)
{
    Printer(Strings("http://127.0.0.1/fr.strings"));
    device.Serve(80, L"/fr.strings", HttpAnswer::Ok(""));
    EXPECT_EQ(Fetch().result, E_FAIL);
}

// The shape of the printers' own catalogues: a comment before nearly every entry, blank lines,
// quoted texts that hold ";" and "=", escapes, blanks around the separator.
const char kCatalogue[] = "\xEF\xBB\xBF/* Media types */\n"
                          "\n"
                          "/* Attribute: media-type */\n"
                          "\"media-type.photographic\" = \"Papier photo\";\n"
                          "\"Cancel\" = \"Annuler\";\r\n"
                          "\"note\" = \"un; deux\";\n"
                          "\"a = b\"=\"c\";\n"
                          "\"quote \\\"x\\\"\" = \"\\\"y\\\"\";\n"
                          "\"Cancel\" = \"Abandonner\";\n"
                          "not an entry\n"
                          "\"kept\" = \"new\";";

TEST_F(LocaleStrings, TheCollectionHoldsTheTextsBetweenTheQuotes)
{
    Printer(Strings("http://127.0.0.1/fr.strings"));
    device.Serve(80, L"/fr.strings", HttpAnswer::Ok(kCatalogue));
    Entries entries{{L"kept", L"old"}, {L"other", L"x"}};
    wchar_t* language = nullptr;
    ASSERT_EQ(GetDeviceLocaleStringsCollection(device.Address(), L"fr", &entries, &language), S_OK);
    const Entries expected{
        {L"media-type.photographic", L"Papier photo"},
        {L"Cancel", L"Annuler"},
        {L"note", L"un; deux"},
        {L"a = b", L"c"},
        {L"quote \\\"x\\\"", L"\\\"y\\\""},
        {L"kept", L"old"},
        {L"other", L"x"},
    };
    EXPECT_EQ(entries, expected);
    ASSERT_NE(language, nullptr);
    EXPECT_STREQ(language, L"fr");
    DisposeStringCollection(&entries, language);
    EXPECT_TRUE(entries.empty());
}

TEST_F(LocaleStrings, AFailedCollectionLeavesTheMapAndLanguageAlone)
{
    Printer(Strings("http://127.0.0.1/fr.strings"));
    device.Serve(80, L"/fr.strings", HttpAnswer::Status(404));
    Entries entries{{L"kept", L"old"}};
    wchar_t before[] = L"before";
    wchar_t* language = before;
    SetLastError(0);
    EXPECT_EQ(GetDeviceLocaleStringsCollection(device.Address(), L"fr", &entries, &language),
              kExchangeFailed);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_READ_FAULT));
    EXPECT_EQ(entries, (Entries{{L"kept", L"old"}}));
    EXPECT_EQ(language, before);
}

TEST_F(LocaleStrings, AFileWithoutEntriesGivesAnUnchangedMap)
{
    Printer(Strings("http://127.0.0.1/fr.strings"));
    device.Serve(80, L"/fr.strings", HttpAnswer::Ok("/* nothing here */\n"));
    Entries entries{{L"kept", L"old"}};
    wchar_t* language = nullptr;
    ASSERT_EQ(GetDeviceLocaleStringsCollection(device.Address(), L"fr", &entries, &language), S_OK);
    EXPECT_EQ(entries, (Entries{{L"kept", L"old"}}));
    DisposeStringCollection(&entries, language);
}

} // namespace
