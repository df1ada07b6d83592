// The common part of the device XML providers, through the ZVKXML provider (port 80, plain paths).
#include "XmlFixture.h"
#include "src/DataModel/SafeDocument.h"
#include "src/DataModel/ZVKXMLProviderImpl.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"
#include <cstdio>
#include <fstream>
#include <thread>

using namespace XmlTest;
using FakeHost::HttpAnswer;

namespace {

const wchar_t kProductInfo[] = L"/vendral/device/product_information.xml";
// The serial number has 7 characters and so needs a buffer of 8; the buffer sizes in the first
// test are chosen around this.
const char kProductInfoXml[] = "<ProductInformation><ProductSerialNumber>SN-0042</ProductSerialNumber>"
                               "</ProductInformation>";

// The provider fetches a document by its path, keeps it and runs each query on the kept copy. Most
// tests therefore change what the device serves and then look at both the text read and the number
// of exchanges, which shows whether a copy or the device answered.
class XMLProviderTest : public DeviceTest
{
protected:
    // Serves the document that the probe in Create needs; without it no provider comes about.
    XMLProviderTest() { device_.Serve(80, kProductInfo, HttpAnswer::Ok(kProductInfoXml)); }

    TarnUtils::CDisposableRef<Kaltrix::ZVKXMLProvider> Create()
    {
        auto provider = TarnUtils::CDisposableRef<Kaltrix::ZVKXMLProvider>::Adopt(
            Kaltrix::ZVKXMLProviderImpl::Create(device_.Address()));
        EXPECT_TRUE(provider) << "the probe did not find the serial number";
        // Forgets the probe's request, so the exchange counts in the tests start at 0. The
        // document that the probe fetched stays with the provider.
        device_.ClearExchanges();
        return provider;
    }

    // Reaches the common base, and with it GetDOM, by way of the implementation class. The cast is
    // not checked at run time and holds because Create makes exactly that class.
    static Kaltrix::XMLProvider* Common(Kaltrix::ZVKXMLProvider* provider)
    {
        return static_cast<Kaltrix::ZVKXMLProviderImpl*>(provider);
    }

    // Serves xml at /v.xml and reads xpath from it.
    Read ReadFrom(const std::string& xml, const wchar_t* xpath)
    {
        device_.Serve(80, L"/v.xml", HttpAnswer::Ok(xml));
        auto provider = Create();
        return provider ? ReadValue(provider.Get(), L"/v.xml", xpath) : Read{};
    }
};

TEST_F(XMLProviderTest, SelectedTextIsCopiedWithTheLengthThatItNeeds)
{
    auto provider = Create();
    DWORD length = 0;
    EXPECT_EQ(provider->GetValue(kProductInfo, L"//ProductSerialNumber", nullptr, 0, &length, TRUE, 0),
              E_OUTOFMEMORY);
    EXPECT_EQ(length, 8u);

    // Seven characters hold the text but not its terminator, so this buffer is too small by one.
    wchar_t shortBuffer[7] = {L'#', L'#', L'#', L'#', L'#', L'#', L'#'};
    EXPECT_EQ(provider->GetValue(kProductInfo, L"//ProductSerialNumber", shortBuffer, 7, &length, TRUE, 0),
              E_OUTOFMEMORY);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(std::wstring(shortBuffer, 7), L"#######") << "a buffer that is too small is left untouched";

    wchar_t exact[8] = {};
    EXPECT_EQ(provider->GetValue(kProductInfo, L"//ProductSerialNumber", exact, 8, &length, TRUE, 0), S_OK);
    EXPECT_STREQ(exact, L"SN-0042");
    EXPECT_EQ(device_.Exchanges().size(), 0u) << "the probe's document serves every read";
}

// The texts of the selected node's children are joined, and a comma appears only once there is
// text before it. So an empty first child leaves no trace and gives x, while an empty middle one
// gives x,,y. Text inside one child is run together without a comma: a and b become ab, and the
// next child makes it ab,z.
TEST_F(XMLProviderTest, NodeTextsAreJoinedByCommas)
{
    struct Case
    {
        const char* xml;
        const wchar_t* xpath;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"<v>t</v>", L"/v", L"t"},
        {"<v><c>1</c><c>2</c></v>", L"/v", L"1,2"},
        {"<v><c/><c>x</c></v>", L"/v", L"x"},
        {"<v><c>x</c><c/><c>y</c></v>", L"/v", L"x,,y"},
        {"<v><c>a<d>b</d></c><c>z</c></v>", L"/v", L"ab,z"},
        {"<v a=\"q\"/>", L"/v/@a", L"q"},
        {"<v><e/></v>", L"/v/e", L""},
        {"<r xmlns:p=\"urn:x\"><p:v>prefixed</p:v></r>", L"//p:v", L"prefixed"},
    };
    for (const Case& c : cases) {
        const Read read = ReadFrom(c.xml, c.xpath);
        EXPECT_EQ(read.result, S_OK) << c.xml;
        EXPECT_EQ(read.text, c.text) << c.xml;
        // An existing node without text thus reports length 1 for the terminator, unlike a query
        // that selects nothing, which reports 0.
        EXPECT_EQ(read.length, wcslen(c.text) + 1) << c.xml;
    }
}

// The XML declaration claims utf-8, but the bytes must be converted by the system's ANSI code page
// all the same.
TEST_F(XMLProviderTest, DeviceBytesAreReadInTheAnsiCodePage)
{
    const std::string bytes = "\xE9t\xE9";
    wchar_t expected[8] = {};
    // The expected text is computed by the same conversion rather than written out, so the test
    // does not depend on the code page of the machine.
    MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, expected, 8);
    const Read read = ReadFrom("<?xml version=\"1.0\" encoding=\"utf-8\"?><v>" + bytes + "</v>", L"/v");
    EXPECT_EQ(read.result, S_OK);
    EXPECT_EQ(read.text, expected);
}

TEST_F(XMLProviderTest, NothingSelectedIsSFalseAndAnAnswerThatIsNotXmlIsKept)
{
    for (const char* xml : {"<v/>", "this is not XML", ""}) {
        device_.Serve(80, L"/v.xml", HttpAnswer::Ok(xml));
        auto provider = Create();
        // The second round shows that even an answer that is no XML is kept: both reads give
        // S_FALSE, yet the device is asked only once.
        for (int i = 0; i < 2; ++i) {
            const Read read = ReadValue(provider.Get(), L"/v.xml", L"/v/missing");
            EXPECT_EQ(read.result, S_FALSE) << xml;
            EXPECT_EQ(read.length, 0u) << xml;
        }
        EXPECT_EQ(device_.Exchanges().size(), 1u) << xml;
    }
}

TEST_F(XMLProviderTest, GetIsAPlainRequestOnThePortWithoutCredentials)
{
    auto provider = Create();
    EXPECT_EQ(device_.AddressReferences(), 2) << "the provider holds one reference on its address";
    EXPECT_EQ(provider->GetPort(), 80);
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>1</v>"));
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v").text, L"1");
    const auto exchanges = device_.Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_TRUE(exchanges[0].extended);
    EXPECT_EQ(exchanges[0].port, 80);
    EXPECT_EQ(exchanges[0].verb, L"") << "no verb: a GET";
    EXPECT_EQ(exchanges[0].path, L"/v.xml");
    EXPECT_FALSE(exchanges[0].userNameSet);
    EXPECT_FALSE(exchanges[0].passwordSet);
}

TEST_F(XMLProviderTest, KeptDocumentsServeReadsUntilTheyExpireOrAreBypassed)
{
    // Lifespans are in tenths of a second, and the age of a kept document is judged by the
    // lifespan of the read that asks for it, not by that of the read that fetched it.
    auto provider = Create();
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>old</v>"));
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v", TRUE, 0).text, L"old");
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>new</v>"));
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v", TRUE, 0).text, L"old")
        << "lifespan 0 never expires";
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v", TRUE, 600).text, L"old")
        << "one minute is not over";
    EXPECT_EQ(device_.Exchanges().size(), 1u);

    // Without the cache the resource is fetched again (once per call), and the fresh document
    // replaces the kept one for later readers.
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v", FALSE, 0).text, L"new");
    // ReadValue calls GetValue twice here, and without the cache each call fetches: 1 + 2 = 3.
    EXPECT_EQ(device_.Exchanges().size(), 3u);
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>newer</v>"));
    // The device already serves newer, so new can only come from the document that the uncached
    // read left behind.
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v", TRUE, 0).text, L"new");

    Sleep(150); // past a lifespan of 0.1 s
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v", TRUE, 1).text, L"newer");
    // Only one more fetch: the first of the two calls replaces the expired document, and the
    // second finds the fresh one.
    EXPECT_EQ(device_.Exchanges().size(), 4u);
}

TEST_F(XMLProviderTest, DocumentsArePathsCaseSensitively)
{
    auto provider = Create();
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>lower</v>"));
    device_.Serve(80, L"/V.xml", HttpAnswer::Ok("<v>upper</v>"));
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v").text, L"lower");
    // If paths were compared without regard to case, this read would be answered with lower from
    // the kept document.
    EXPECT_EQ(ReadValue(provider.Get(), L"/V.xml", L"/v").text, L"upper");
}

TEST_F(XMLProviderTest, ReplacedAndRemainingDocumentsAreReleased)
{
    auto provider = Create();
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>1</v>"));
    IXMLDOMDocument* first = nullptr;
    IXMLDOMDocument* second = nullptr;
    // GetDOM lends the pointer without adding a reference for the caller. It stays valid only
    // while the provider keeps the document, so whoever needs it longer must call AddRef.
    ASSERT_EQ(Common(provider.Get())->GetDOM(L"/v.xml", &first, TRUE, 0), S_OK);
    ASSERT_NE(first, nullptr);
    first->AddRef();
    // FALSE forces a new fetch, which puts another document in the place of the first.
    ASSERT_EQ(Common(provider.Get())->GetDOM(L"/v.xml", &second, FALSE, 0), S_OK);
    ASSERT_NE(second, first);
    // Release returns the references that remain. Zero means that the test held the last one and
    // the provider had let go of the replaced document.
    EXPECT_EQ(first->Release(), 0u) << "the replaced document was not released";
    second->AddRef();
    provider.Reset();
    EXPECT_EQ(second->Release(), 0u) << "the provider's destruction did not release its document";
}

TEST_F(XMLProviderTest, DeviceDocumentsLoadSynchronouslyWithoutExternalEntitiesOrValidation)
{
    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    // With 0 as the number, GetTempFileNameW picks a unique name and creates the file, so it has
    // to be deleted at the end.
    ASSERT_NE(GetTempFileNameW(folder, L"ent", 0, file), 0u);
    {
        // The stream lives in a block of its own, so it is closed and its content written before
        // the document refers to the file.
        std::ofstream secret(file, std::ios::binary);
        secret << "LOCAL-FILE-CONTENT";
    }
    std::string url = "file:///";
    for (const wchar_t* c = file; *c; ++c) {
        url.push_back(*c == L'\\' ? '/' : static_cast<char>(*c));
    }
    auto provider = Create();
    device_.Serve(80, L"/v.xml",
                  HttpAnswer::Ok("<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY e SYSTEM \"" + url +
                                 "\">]><v><s>&e;</s><t>plain</t></v>"));

    const Read entity = ReadValue(provider.Get(), L"/v.xml", L"/v/s");
    EXPECT_EQ(entity.text.find(L"LOCAL-FILE-CONTENT"), std::wstring::npos) << "the external entity was read";
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v/t").result, S_FALSE) << "a DTD refuses the document";

    IXMLDOMDocument* document = nullptr;
    // The refused document is kept as an object too, so the settings it was loaded with can still
    // be read from it.
    ASSERT_EQ(Common(provider.Get())->GetDOM(L"/v.xml", &document, TRUE, 0), S_OK);
    // Each starts as the opposite of what is expected, so a getter that wrote nothing would be
    // noticed.
    VARIANT_BOOL async = VARIANT_TRUE, externals = VARIANT_TRUE, validate = VARIANT_TRUE;
    EXPECT_EQ(document->get_async(&async), S_OK);
    EXPECT_EQ(document->get_resolveExternals(&externals), S_OK);
    EXPECT_EQ(document->get_validateOnParse(&validate), S_OK);
    EXPECT_EQ(async, VARIANT_FALSE);
    EXPECT_EQ(externals, VARIANT_FALSE);
    EXPECT_EQ(validate, VARIANT_FALSE);
    DeleteFileW(file);
}

// Elements nested depth deep, the innermost one given (by default w around the text x).
std::string Nested(int depth, const std::string& innermost = "<w>x</w>")
{
    std::string open, close;
    // Counts from 1 because the innermost element is itself a level: Nested(128) has 127 v
    // elements and one w.
    for (int i = 1; i < depth; ++i) {
        open += "<v>";
        close += "</v>";
    }
    return open + innermost + close;
}

// A DTD would let the device make the host expand entities without bound, so a device document
// with one is read as a document that is not XML: every query selects nothing.
TEST_F(XMLProviderTest, ADeviceDocumentWithADtdOrNestedTooDeeplyIsReadAsUnreadable)
{
    // Fully expanded, b would be only eight times ha, 16 characters. It is the DTD that has the
    // document refused, not its size.
    const std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY a \"ha\"><!ENTITY b "
                             "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><v><w>&b;</w></v>";
    // The limit is 128 levels, inclusive. In the cases with r, that element adds one level: r and
    // Nested(127) make 128 and are read, r and Nested(128) make 129 and are not. An empty
    // innermost element counts like any other, and DOCTYPE inside a comment or CDATA is only text.
    const struct
    {
        const char* name;
        std::string xml;
        HRESULT result;
        const wchar_t* text;
    } cases[] = {
        {"internal entities", bomb, S_FALSE, L""},
        {"a bare DOCTYPE", "<!DOCTYPE v><v><w>x</w></v>", S_FALSE, L""},
        {"128 levels", Nested(128), S_OK, L"x"},
        {"129 levels", Nested(129), S_FALSE, L""},
        {"128 levels, the innermost empty", "<r><w>x</w>" + Nested(127, "<e/>") + "</r>", S_OK, L"x"},
        {"129 levels, the innermost empty", "<r><w>x</w>" + Nested(128, "<e/>") + "</r>", S_FALSE, L""},
        {"DOCTYPE in a comment", "<!-- <!DOCTYPE v> --><v><w>x</w></v>", S_OK, L"x"},
        {"DOCTYPE in CDATA", "<v><w>x</w><![CDATA[<!DOCTYPE v>]]></v>", S_OK, L"x"},
    };
    for (const auto& c : cases) {
        const Read read = ReadFrom(c.xml, L"//w");
        EXPECT_EQ(read.result, c.result) << c.name;
        EXPECT_EQ(read.text, c.text) << c.name;
    }
}

// Where MSXML reports the two properties, they are as set; this platform's may not know them, and
// the library's own refusal above holds either way.
TEST_F(XMLProviderTest, DeviceDocumentsProhibitADtdAndBoundTheirDepth)
{
    auto provider = Create();
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>x</v>"));
    IXMLDOMDocument* document = nullptr;
    ASSERT_EQ(Common(provider.Get())->GetDOM(L"/v.xml", &document, TRUE, 0), S_OK);
    ASSERT_NE(document, nullptr);
    Win32::ComPtr<Kaltrix::SafeDocument::DocumentProperties> properties;
    ASSERT_EQ(document->QueryInterface(Kaltrix::SafeDocument::kDocumentProperties,
                                       reinterpret_cast<void**>(properties.Put())),
              S_OK);
    Win32::Variant prohibit, depth;
    // A failing getProperty only prints a note, because not every MSXML knows the property; where
    // it is reported, its value must be right.
    if (properties->getProperty(Win32::Bstr(L"ProhibitDTD").Get(), prohibit.Get()) == S_OK) {
        EXPECT_EQ(prohibit->vt, VT_BOOL);
        EXPECT_EQ(prohibit->boolVal, VARIANT_TRUE);
    } else {
        std::printf("note: this MSXML does not report ProhibitDTD\n");
    }
    if (properties->getProperty(Win32::Bstr(L"MaxElementDepth").Get(), depth.Get()) == S_OK) {
        EXPECT_EQ(depth->lVal, Kaltrix::SafeDocument::kDeviceMaxElementDepth);
    } else {
        std::printf("note: this MSXML does not report MaxElementDepth\n");
    }
}

TEST_F(XMLProviderTest, FailedExchangesAreFailures)
{
    struct Case
    {
        const char* name;
        HttpAnswer answer;
    };
    // An answer that has only the flag set, for an exchange that ends without any response.
    HttpAnswer noResponse;
    noResponse.noResponse = true;
    const Case cases[] = {
        {"401", HttpAnswer::Status(401)}, {"404", HttpAnswer::Status(404)},
        {"500", HttpAnswer::Status(500)}, {"transport", HttpAnswer::TransportFailure(12029)},
        {"no response", noResponse},
    };
    auto provider = Create();
    for (const Case& c : cases) {
        device_.Serve(80, L"/v.xml", c.answer);
        const Read read = ReadValue(provider.Get(), L"/v.xml", L"/v");
        EXPECT_EQ(read.result, E_FAIL) << c.name;
        EXPECT_EQ(read.length, 0u) << c.name;
    }
    EXPECT_EQ(device_.Exchanges().size(), 5u) << "a failure is not kept";
    // Null arguments fail as well; these reads come after the count above and are not part of it.
    EXPECT_EQ(ReadValue(provider.Get(), nullptr, L"/v").result, E_FAIL);
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", nullptr).result, E_FAIL);
}

TEST_F(XMLProviderTest, RequestFactoryFailuresAreFailuresAndNothingIsKept)
{
    auto provider = Create();
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>1</v>"));
    // One provider goes through three states of the factory, so that the last read also shows that
    // the two failures left nothing behind.
    device_.SetCreateRequestResult(E_ACCESSDENIED);
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v").result, E_ACCESSDENIED);
    device_.SetCreateRequestResult(S_OK, false);
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v").result, E_FAIL) << "no request object is a failure";
    device_.SetCreateRequestResult(S_OK);
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v").text, L"1") << "the device is asked once it works";
}

TEST_F(XMLProviderTest, ADocumentThatCannotBeCreatedIsAFailureAndNothingIsKept)
{
    auto provider = Create();
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v>1</v>"));
    // A thread outside any COM apartment cannot create the document.
    Read outside;
    // The join makes the result complete before it is read below. The new thread never initialises
    // COM, and the expected error also needs the process to have no multithreaded apartment, which
    // such a thread would otherwise join implicitly.
    std::thread([&] { outside = ReadValue(provider.Get(), L"/v.xml", L"/v"); }).join();
    EXPECT_EQ(outside.result, CO_E_NOTINITIALIZED);
    EXPECT_EQ(outside.length, 0u);
    EXPECT_EQ(ReadValue(provider.Get(), L"/v.xml", L"/v").text, L"1");
    // One fetch came from the failed read and one from the read above. The first shows that the
    // device had already answered when the document could not be created.
    EXPECT_EQ(device_.Exchanges().size(), 2u) << "the failed load left nothing in the cache";
}

// These cases call ZVKXMLProviderImpl::Create directly, because the helper of the fixture expects
// success. A document without the serial number, a failed request and a null address each give no
// provider.
TEST_F(XMLProviderTest, ZvkxmlProviderNeedsTheProductSerialNumber)
{
    device_.Serve(80, kProductInfo, HttpAnswer::Ok("<ProductInformation/>"));
    EXPECT_EQ(Kaltrix::ZVKXMLProviderImpl::Create(device_.Address()), nullptr);
    device_.Serve(80, kProductInfo, HttpAnswer::Status(404));
    EXPECT_EQ(Kaltrix::ZVKXMLProviderImpl::Create(device_.Address()), nullptr);
    EXPECT_EQ(Kaltrix::ZVKXMLProviderImpl::Create(nullptr), nullptr);
}

} // namespace
