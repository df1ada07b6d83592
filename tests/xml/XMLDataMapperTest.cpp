// The XML data mapper over a real ZVKXML provider, watched through a recording provider.
#include "XmlFixture.h"
#include "Kaltrix/DataMapSpec.h"
#include "src/DataModel/XMLDataMapper.h"
#include "src/DataModel/ZVKXMLProviderImpl.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/ComPtr.h"
#include "src/Win32/Variant.h"
#include <msxml.h>
#include <vector>

using namespace XmlTest;
using FakeHost::HttpAnswer;

namespace {

const CLSID kDomDocument30 = {0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};

// One call the mapper made on its provider.
struct ProviderCall
{
    // A null pointer from the mapper is recorded as the text <NULL>, which keeps it apart from an
    // empty string.
    std::wstring resource;
    std::wstring xpath;
    DWORD bufferChars;
    BOOL useCache;
    ULONG lifespan;
    HRESULT result;
    // The length as it stood after the call, so for a buffer that was too small it is the size
    // needed; 0 if the mapper passed no pointer.
    DWORD length;
};

// Passes every call to the real provider (or answers with a fixed port alone) and records it.
class RecordingProvider : public Kaltrix::IXMLProvider
{
public:
    // The real provider may be null. Then only GetPort gives a useful answer and GetValue fails
    // with E_UNEXPECTED.
    RecordingProvider(Kaltrix::IXMLProvider* real, int port) : inner(real), port_(port) {}

    long AddRef() override { return ++refs_; }
    long AddRefAlias() override { return AddRef(); }
    // Only counts and never deletes, because the recorder is a member of the fixture or a local
    // variable of a test.
    long Dispose() override { return --refs_; } // owned by the test
    long DisposeAlias() override { return Dispose(); }
    int GetPort() override { return port_; }
    HRESULT GetValue(const wchar_t* resource, const wchar_t* xpath, wchar_t* buffer, DWORD bufferChars,
                     DWORD* length, BOOL useCache, ULONG lifespan) override
    {
        const HRESULT hr =
            inner ? inner->GetValue(resource, xpath, buffer, bufferChars, length, useCache, lifespan)
                  : E_UNEXPECTED;
        // Recorded after the real call has returned, since the result and the length are part of
        // the record.
        calls.push_back({resource ? resource : L"<NULL>", xpath ? xpath : L"<NULL>", bufferChars, useCache,
                         lifespan, hr, length ? *length : 0});
        return hr;
    }

    // Starts at 1 for the test itself. It must be 2 while a mapper lives and 1 again after it has
    // gone, which is how the tests notice a lost or surplus reference.
    long refs_ = 1;
    std::vector<ProviderCall> calls;
    // Not owned. The fixture sets it once the real provider exists, because the recorder is
    // constructed before that.
    Kaltrix::IXMLProvider* inner;

private:
    int port_;
};

// Wraps the items in an XMLDataMap element, parses it and builds the specification from the root
// element. An empty text gives a map without items.
TarnUtils::CDisposableRef<Kaltrix::DataMapSpec> MapOf(const std::wstring& items)
{
    Win32::ComPtr<IXMLDOMDocument> document;
    EXPECT_EQ(CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                               reinterpret_cast<void**>(document.Put())),
              S_OK);
    // Turns off asynchronous loading, as the root element is read directly after the parse.
    document->put_async(VARIANT_FALSE);
    VARIANT_BOOL parsed = VARIANT_FALSE;
    Win32::Bstr text(L"<XMLDataMap Protocol=\"ZVKXML\">" + items + L"</XMLDataMap>");
    // loadXML returns S_FALSE for text that does not parse, so comparing with S_OK also catches a
    // mistake in the items.
    EXPECT_EQ(document->loadXML(text.Get(), &parsed), S_OK);
    Win32::ComPtr<IXMLDOMElement> element;
    EXPECT_EQ(document->get_documentElement(element.Put()), S_OK);
    // The node from As is a temporary that lives until the end of this full expression, long
    // enough for the call that receives its pointer.
    return TarnUtils::CDisposableRef<Kaltrix::DataMapSpec>::Adopt(
        Kaltrix::DataMapSpec::CreateDataMapSpec(element.As<IXMLDOMNode>(IID_IXMLDOMNode).Get()));
}

// The value of a key, with the result.
struct Value
{
    // These initial values are ones the tests do not expect, so a member that was never filled in
    // shows up as a failure.
    HRESULT result = E_UNEXPECTED;
    VARTYPE type = 0xFFFF;
    std::wstring text;
};

// Calls run from the mapper through recorder_ to the real provider and on to the fake device. Each
// layer can answer from what it has kept, so the tests count recorder_.calls to watch the mapper's
// value map and the device's exchanges to watch the provider's documents.
class XMLDataMapperTest : public DeviceTest
{
protected:
    // The product information must be served before the provider is created, because the creation
    // probes for the serial number. /v.xml holds a short text, one of 300 characters and an empty
    // element.
    XMLDataMapperTest()
    {
        device_.Serve(80, L"/vendral/device/product_information.xml",
                      HttpAnswer::Ok("<p><ProductSerialNumber>SN</ProductSerialNumber></p>"));
        device_.Serve(80, L"/v.xml",
                      HttpAnswer::Ok("<v><s>SN-7</s><long>" + std::string(300, 'x') + "</long><e/></v>"));
        provider_ = TarnUtils::CDisposableRef<Kaltrix::ZVKXMLProvider>::Adopt(
            Kaltrix::ZVKXMLProviderImpl::Create(device_.Address()));
        EXPECT_TRUE(provider_);
        recorder_.inner = provider_.Get();
    }
    void TearDown() override
    {
        // By now the mapper, a local variable of the test, has been destroyed and must have given
        // its reference back.
        EXPECT_EQ(recorder_.refs_, 1) << "the mapper kept its provider";
        // Released by hand because members are destroyed only after TearDown, including the base's
        // part, has run.
        map_.Reset();
        provider_.Reset();
        DeviceTest::TearDown();
    }

    // A mapper over the recorder with one reference for the test.
    TarnUtils::CDisposableRef<Kaltrix::XMLDataMapper> Mapper(const std::wstring& items)
    {
        // The fixture keeps the specification for the rest of the test, since the mapper is given
        // only a plain pointer to it. A second call would replace it, so each test makes one
        // mapper this way.
        map_ = MapOf(items);
        auto mapper = TarnUtils::CDisposableRef<Kaltrix::XMLDataMapper>::Share(
            new Kaltrix::XMLDataMapper(&recorder_, map_.Get()));
        EXPECT_EQ(recorder_.refs_, 2);
        return mapper;
    }

    // Returns the type along with the text, because a missing value (VT_EMPTY) and an empty text
    // (VT_BSTR) would both leave the text empty.
    static Value Get(Kaltrix::DataCollection* mapper, const wchar_t* key)
    {
        Value value;
        Win32::Variant out;
        value.result = mapper->GetValue(key, out.Get(), 0);
        value.type = out->vt;
        if (out->vt == VT_BSTR) {
            // By COM convention a null BSTR means an empty string, so it must not be turned into a
            // std::wstring directly.
            value.text = out->bstrVal ? out->bstrVal : L"";
        }
        return value;
    }

    TarnUtils::CDisposableRef<Kaltrix::ZVKXMLProvider> provider_;
    RecordingProvider recorder_{nullptr, 80};
    TarnUtils::CDisposableRef<Kaltrix::DataMapSpec> map_;
};

const wchar_t kSerialItem[] =
    L"<DataItem Name=\"Serial\" Prefix=\"P\" URI=\"/v.xml\" XPath=\"/v/s\" LifeSpan=\"600\"/>";

TEST_F(XMLDataMapperTest, AValueIsReadOnceAndKeptUnderTheWholeKey)
{
    auto mapper = Mapper(kSerialItem);
    const Value first = Get(mapper.Get(), L"P:Serial");
    EXPECT_EQ(first.result, S_OK);
    EXPECT_EQ(first.type, VT_BSTR);
    EXPECT_EQ(first.text, L"SN-7");
    EXPECT_EQ(Get(mapper.Get(), L"P:Serial").text, L"SN-7");
    ASSERT_EQ(recorder_.calls.size(), 1u) << "the second read came from the value map";
    EXPECT_EQ(recorder_.calls[0].resource, L"/v.xml");
    EXPECT_EQ(recorder_.calls[0].xpath, L"/v/s");
    // The mapper's first attempt offers 256 characters; the second attempt for longer values is
    // tested below.
    EXPECT_EQ(recorder_.calls[0].bufferChars, 256u);
    EXPECT_EQ(recorder_.calls[0].useCache, TRUE);
    // LifeSpan is passed on unchanged. It counts tenths of a second, so 600 is one minute.
    EXPECT_EQ(recorder_.calls[0].lifespan, 600u);

    // The prefix is not compared with the item's, but it is part of the key the value is kept under.
    EXPECT_EQ(Get(mapper.Get(), L"Q:Serial").text, L"SN-7");
    EXPECT_EQ(Get(mapper.Get(), L"Serial").text, L"SN-7");
    // Each new spelling of the key costs one provider call: P:Serial, Q:Serial and Serial make
    // three, although all of them name the same item.
    EXPECT_EQ(recorder_.calls.size(), 3u);
    EXPECT_EQ(device_.Exchanges().size(), 2u) << "probe and /v.xml: the provider kept the document";
}

// The text needs 300 + 1 = 301 characters. The first call with 256 fails and reports 301, and the
// second offers exactly that many.
TEST_F(XMLDataMapperTest, ALongValueTakesExactlyTwoProviderCalls)
{
    auto mapper = Mapper(L"<DataItem Name=\"Long\" URI=\"/v.xml\" XPath=\"/v/long\"/>");
    const Value value = Get(mapper.Get(), L"Long");
    EXPECT_EQ(value.result, S_OK);
    EXPECT_EQ(value.text, std::wstring(300, L'x'));
    ASSERT_EQ(recorder_.calls.size(), 2u);
    EXPECT_EQ(recorder_.calls[0].result, E_OUTOFMEMORY);
    EXPECT_EQ(recorder_.calls[0].length, 301u);
    EXPECT_EQ(recorder_.calls[1].bufferChars, 301u);
    EXPECT_EQ(recorder_.calls[1].result, S_OK);
}

TEST_F(XMLDataMapperTest, AKeptValueIsReadAgainOnceItsLifespanIsOver)
{
    auto mapper = Mapper(L"<DataItem Name=\"Short\" URI=\"/v.xml\" XPath=\"/v/s\" LifeSpan=\"1\"/>");
    EXPECT_EQ(Get(mapper.Get(), L"Short").text, L"SN-7");
    Sleep(150); // past 0.1 s
    EXPECT_EQ(Get(mapper.Get(), L"Short").text, L"SN-7");
    // The second call shows that the mapper dropped its value after 0.1 s instead of answering
    // from the map.
    EXPECT_EQ(recorder_.calls.size(), 2u);
}

TEST_F(XMLDataMapperTest, ATransientItemIsReadAnewWithoutTheCacheAndNeverKept)
{
    auto mapper =
        Mapper(L"<DataItem Name=\"T\" URI=\"/v.xml\" XPath=\"/v/s\" Transient=\"true\" LifeSpan=\"9\"/>");
    EXPECT_EQ(Get(mapper.Get(), L"T").text, L"SN-7");
    EXPECT_EQ(Get(mapper.Get(), L"T").text, L"SN-7");
    // Two reads make two calls, so the value map was not used; LifeSpan still reaches the provider
    // as 9.
    ASSERT_EQ(recorder_.calls.size(), 2u);
    for (const ProviderCall& call : recorder_.calls) {
        EXPECT_EQ(call.useCache, FALSE);
        EXPECT_EQ(call.lifespan, 9u);
    }
}

TEST_F(XMLDataMapperTest, AMissingNodeIsSFalseOnceThenAKeptEmptyValueUnlessARuleMapsIt)
{
    auto mapper = Mapper(L"<DataItem Name=\"Gone\" URI=\"/v.xml\" XPath=\"/v/gone\"/>"
                         L"<DataItem Name=\"Mapped\" URI=\"/v.xml\" XPath=\"/v/gone\">"
                         L"<Conversion Equals=\"default\" Value=\"Offline\"/></DataItem>"
                         L"<DataItem Name=\"Empty\" URI=\"/v.xml\" XPath=\"/v/e\"/>");
    const Value first = Get(mapper.Get(), L"Gone");
    EXPECT_EQ(first.result, S_FALSE);
    EXPECT_EQ(first.type, VT_EMPTY);
    // The second read answers S_OK although there is still no value. A caller has to look at the
    // type, not only at the result, to tell that nothing was found.
    const Value later = Get(mapper.Get(), L"Gone");
    EXPECT_EQ(later.result, S_OK);
    EXPECT_EQ(later.type, VT_EMPTY);

    // The default rule also applies to a node that does not exist and turns S_FALSE into a proper
    // text.
    const Value mapped = Get(mapper.Get(), L"Mapped");
    EXPECT_EQ(mapped.result, S_OK);
    EXPECT_EQ(mapped.text, L"Offline");

    const Value empty = Get(mapper.Get(), L"Empty");
    EXPECT_EQ(empty.result, S_OK);
    EXPECT_EQ(empty.type, VT_BSTR) << "an existing node with no text is an empty text";
    EXPECT_EQ(empty.text, L"");
}

// Names are matched by case, so serial does not find Serial. Static exists but is not a DataItem,
// and the last three items lack a URI or an XPath or have an empty URI.
TEST_F(XMLDataMapperTest, KeysThatNameNoUsableXmlItemFail)
{
    auto mapper =
        Mapper(std::wstring(kSerialItem) + L"<StaticDataItem Name=\"Static\">v</StaticDataItem>"
                                           L"<DataItem Name=\"NoUri\" XPath=\"/v/s\"/>"
                                           L"<DataItem Name=\"NoXPath\" URI=\"/v.xml\"/>"
                                           L"<DataItem Name=\"EmptyUri\" URI=\"\" XPath=\"/v/s\"/>");
    for (const wchar_t* key : {L"", L"Unknown", L"serial", L"Static", L"NoUri", L"NoXPath", L"EmptyUri"}) {
        const Value value = Get(mapper.Get(), key);
        EXPECT_EQ(value.result, E_FAIL) << key;
        EXPECT_EQ(value.type, VT_EMPTY) << key;
    }
    EXPECT_EQ(Get(mapper.Get(), nullptr).result, E_FAIL);
    EXPECT_EQ(mapper->GetValue(L"P:Serial", nullptr, 0), E_FAIL);
    // The mapper refuses all of these itself; neither the provider nor the device is asked.
    EXPECT_TRUE(recorder_.calls.empty());
}

TEST_F(XMLDataMapperTest, AProviderFailureIsReturnedAndNothingIsKept)
{
    device_.Serve(80, L"/v.xml", HttpAnswer::Status(404));
    auto mapper = Mapper(std::wstring(kSerialItem));
    EXPECT_EQ(Get(mapper.Get(), L"P:Serial").result, E_FAIL);
    device_.Serve(80, L"/v.xml", HttpAnswer::Ok("<v><s>back</s></v>"));
    // The same key succeeds as soon as the device does, so neither the mapper nor the provider
    // remembered the failure.
    EXPECT_EQ(Get(mapper.Get(), L"P:Serial").text, L"back");
    EXPECT_EQ(recorder_.calls.size(), 2u);
}

// The port alone selects the protocol in the name. An unknown port such as 631 still gives a
// complete name with an empty protocol, while a mapper without a provider gives an empty name.
TEST_F(XMLDataMapperTest, TheMapNameFollowsTheProvidersPort)
{
    struct Case
    {
        int port;
        const wchar_t* name;
    };
    const Case cases[] = {
        {80, L"XMLDataMap[@Protocol='ZVKXML']"},
        {3910, L"XMLDataMap[@Protocol='WS']"},
        {8080, L"XMLDataMap[@Protocol='KDXM']"},
        {631, L"XMLDataMap[@Protocol='']"},
    };
    auto map = MapOf(L"");
    for (const Case& c : cases) {
        // No real provider is needed, as only GetPort matters for the name.
        RecordingProvider ported(nullptr, c.port);
        auto mapper = TarnUtils::CDisposableRef<Kaltrix::XMLDataMapper>::Share(
            new Kaltrix::XMLDataMapper(&ported, map.Get()));
        EXPECT_EQ(mapper->GetDataMapName(), c.name);
        // Releases the mapper before the recorder goes out of scope, so that the count can be
        // checked and no pointer to a dead recorder remains.
        mapper.Reset();
        EXPECT_EQ(ported.refs_, 1);
    }
    auto without = TarnUtils::CDisposableRef<Kaltrix::XMLDataMapper>::Share(
        new Kaltrix::XMLDataMapper(nullptr, map.Get()));
    EXPECT_EQ(without->GetDataMapName(), L"");
    EXPECT_EQ(Get(without.Get(), L"Anything").result, E_FAIL);
}

} // namespace
