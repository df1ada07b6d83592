// IPP in the choice of a data map: the print-contract test before a KDXM map, and collections over IPP
// maps with their values. The device is a USB port name, which the reachability probe never knocks
// on, so its IPP exchanges go to the fake alone.
#include "CollectionFixture.h"
#include "SampleMap.h"
#include "support/ChildRun.h"
#include "tests/fixtures/LanguageReply.h"
#include "tests/ipp_decode/IppBytes.h"

using namespace CollectionTest;
using FakeHost::HttpAnswer;
using FakeHost::HttpExchange;

namespace {

constexpr const wchar_t* kUsbDevice = L"USB001";

// The values arrive already encoded and are appended after a printer-name. An empty argument thus
// still gives a reply with one attribute, which stands for a printer that answers but lacks what
// was asked.
IppBytes::Bytes PrinterAttributes(const IppBytes::Bytes& values)
{
    return IppBytes::Reply(IppBytes::Value(IppBytes::kName, "printer-name", "Office") + values);
}

// Looks for the name in its encoded keyword form and not as bare text, because the body is binary
// IPP.
bool Asks(const HttpExchange& exchange, const std::string& name)
{
    return exchange.body.find(IppBytes::More(IppBytes::kKeyword, name)) != std::string::npos;
}

const IppBytes::Bytes kModel = IppBytes::Value(IppBytes::kText, "printer-make-and-model", "I-Model");

// The apartment is declared before the device and so outlives it. TearDown runs before the members
// are destroyed, so whatever a test holds of the library must be released by then or the counts
// below fail.
class IppMap : public testing::Test
{
protected:
    void TearDown() override
    {
        // The one reference left is the device's own.
        EXPECT_EQ(device.AddressReferences(), 1) << "the library kept a reference on the address";
        EXPECT_EQ(device.LiveRequests(), 0) << "a request was not released";
    }

    const Exports& dll_ = Dll();
    Win32::ComApartment com_;
    FakeHost::FakeDevice device{kUsbDevice};
};

// The KDXM map comes first and the device serves both protocols, so without the print-contract
// test the answer would be KDXM in each case. A reply with vendral-pc-version-major 3 makes "Map"
// read "OID"; a reply without it, or no IPP resource, leaves "KDXM".
TEST_F(IppMap, APrintContractDeviceIsNotReadThroughKdxm)
{
    struct Case
    {
        const char* name;
        IppBytes::Bytes printer; // what /ipp/printer answers; empty: no IPP at all
        const wchar_t* map;
    };
    const Case cases[] = {
        {"print contract",
         PrinterAttributes(IppBytes::Int(IppBytes::kInteger, "vendral-pc-version-major", 3)), L"OID"},
        {"no print contract", PrinterAttributes(""), L"KDXM"},
        {"no IPP", "", L"KDXM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's device. With a fresh one for each case, the first exchange belongs
        // to that case and not to the one before.
        FakeHost::FakeDevice device(kUsbDevice);
        ServeKdxm(device, L"K1");
        ServeOid(device, L"O1");
        if (!c.printer.empty()) {
            device.Serve(631, L"/ipp/printer", HttpAnswer::Ok(c.printer));
        }
        Held<Kaltrix::DataCollection> collection;
        ASSERT_EQ(dll_.fromXml(device.Address(), DataMaps({MapElement(L"KDXM"), MapElement(L"OID")}).c_str(),
                               collection.Put(), nullptr),
                  S_OK);
        EXPECT_EQ(ReadValue(collection.Get(), L"Map").text, c.map);
        const auto exchanges = device.Exchanges();
        ASSERT_FALSE(exchanges.empty());
        EXPECT_EQ(exchanges[0].path, L"/ipp/printer") << "the print-contract test comes first";
        // Released before the count, since the collection may hold requests; TearDown checks the
        // fixture's device and not this one.
        collection.Reset();
        EXPECT_EQ(device.LiveRequests(), 0);
    }
}

// The registry cache keys an IPP device by its printer-uuid, past its "uuid:".
TEST_F(IppMap, ARegistryCacheKeysTheDeviceByItsPrinterUuid)
{
    RegistryRoot root;
    // The uuid is sent as "urn:uuid:0a1b-2c3d", and the key expected below is "0a1b-2c3d".
    device.Serve(631, L"/ipp/printer",
                 HttpAnswer::Ok(PrinterAttributes(
                     kModel + IppBytes::Value(IppBytes::kUri, "printer-uuid", "urn:uuid:0a1b-2c3d"))));
    const std::wstring map =
        L"<DataMaps><IPPDataMap><DataItem Name=\"Model\" Prefix=\"P\" "
        L"AttributeID=\"printer-make-and-model\" Command=\"\" JobURI=\"\" LifeSpan=\"600\"/>"
        L"</IPPDataMap></DataMaps>";
    {
        // The cache is declared first and so released after the collection that was given it. The
        // registry is examined once both are gone.
        Held<Kaltrix::ICacheProvider> cache(dll_.createRegCache(root.Path().c_str()));
        Held<Kaltrix::DataCollection> collection;
        ASSERT_EQ(dll_.fromXml(device.Address(), map.c_str(), collection.Put(), cache.Get()), S_OK);
        EXPECT_EQ(ReadValue(collection.Get(), L"P:Model").text, L"I-Model");
    }
    // The layout under the root is device, then protocol, then one value named by the whole key:
    // 0a1b-2c3d, IPP, "P:Model".
    EXPECT_EQ(root.Subkeys(), std::vector<std::wstring>{L"0a1b-2c3d"});
    EXPECT_EQ(root.Subkeys(L"0a1b-2c3d"), std::vector<std::wstring>{L"IPP"});
    EXPECT_EQ(root.Value(L"0a1b-2c3d\\IPP", L"P:Model"), L"I-Model");
}

// The sample map of examples/maps (as kaltinfo builds it in) over a printer that sends its texts
// and names with a language: the model and the name are read as their texts, and the map is the IPP
// one.
TEST_F(IppMap, TheSampleMapReadsAModelThatThePrinterSendsWithALanguage)
{
    const std::string map = KaltInfo::kSampleMap;
    // Nothing is served at /ipp/printer, so the values below can come only from the resource that
    // the sample map names.
    device.Serve(631, L"/ipp/print", HttpAnswer::Ok(LanguageReply::Reply()));
    Held<Kaltrix::DataCollection> collection;
    ASSERT_EQ(dll_.fromXml(device.Address(), LanguageReply::Wide(map).c_str(), collection.Put(), nullptr),
              S_OK);
    EXPECT_EQ(ReadValue(collection.Get(), L"Printer:Protocol").text, L"IPP");
    EXPECT_EQ(ReadValue(collection.Get(), L"Printer:Model").text, LanguageReply::Wide(LanguageReply::kModel));
    EXPECT_EQ(ReadValue(collection.Get(), L"Printer:Name").text, L"example-inkjet")
        << "the printer has no printer-info, so its printer-name";
}

// An IPP map with its resource, items of each kind, and what the device answers for them.
std::wstring IppDataMap(const std::wstring& params)
{
    // The items differ in what the tests below turn on. "Info" has two attributes joined by _OR_,
    // tried in order. "Fresh" has an OverrideCache attribute, which "Info" lacks. "NoJob" has no
    // JobURI at all, where others have an empty one. "Job", "State" and "Silent" are transient,
    // and "Silent" has an empty command.
    return L"<DataMaps><IPPDataMap>" + params +
           L"<DataItem Name=\"Model\" Prefix=\"P\" AttributeID=\"printer-make-and-model\" Command=\"\" "
           L"JobURI=\"\" LifeSpan=\"600\"/>"
           L"<DataItem Name=\"Info\" AttributeID=\"printer-location_OR_printer-info\" Command=\"\" "
           L"JobURI=\"\" "
           L"LifeSpan=\"600\"/>"
           L"<DataItem Name=\"Fresh\" AttributeID=\"printer-info\" Command=\"\" JobURI=\"\" "
           L"OverrideCache=\"false\" "
           L"LifeSpan=\"600\"/>"
           L"<DataItem Name=\"NoJob\" AttributeID=\"printer-make-and-model\" Command=\"\"/>"
           L"<DataItem Name=\"Job\" AttributeID=\"job-state\" Command=\"Get-Job-Attributes\" "
           L"JobURI=\"ipp://localhost/jobs/7\" Transient=\"true\"/>"
           L"<DataItem Name=\"State\" AttributeID=\"printer-state\" Command=\"Get-Printer-Attributes\" "
           L"JobURI=\"\" "
           L"Transient=\"true\"/>"
           L"<DataItem Name=\"Silent\" AttributeID=\"printer-state\" Command=\"\" JobURI=\"\" "
           L"Transient=\"true\"/>"
           L"</IPPDataMap></DataMaps>";
}

// Adds a collection that lives across the test body, with the exchange that creates it kept apart
// from those that read values.
class IppCollection : public IppMap
{
protected:
    // A collection over IPP map whose creation exchange on path is answered with created and every
    // later exchange by later.
    void Create(const std::wstring& params, const wchar_t* path, const IppBytes::Bytes& created,
                std::function<HttpAnswer(const HttpExchange&)> later)
    {
        // Creation is recognised by its request for "all"; reading an item asks for that item's
        // own attributes. One handler can so answer the two phases differently.
        device.SetHandler([created, later](const HttpExchange& exchange) {
            return Asks(exchange, "all") ? HttpAnswer::Ok(created) : later(exchange);
        });
        ASSERT_EQ(dll_.fromXml(device.Address(), IppDataMap(params).c_str(), collection.Put(), nullptr),
                  S_OK);
        const auto exchanges = device.Exchanges();
        // Creating the collection takes exactly one exchange here, and its path shows which
        // resource the map uses.
        ASSERT_EQ(exchanges.size(), 1u);
        EXPECT_EQ(exchanges[0].path, path);
        // Forgotten, so that the counts in the tests cover value reads alone.
        device.ClearExchanges();
    }
    void TearDown() override
    {
        // The collection is a member and would otherwise still be alive when the base class counts
        // references and requests.
        collection.Reset();
        IppMap::TearDown();
    }

    Read Read(const wchar_t* key, int flag = 0)
    {
        // Qualified because inside this class the plain name means the method.
        CollectionTest::Read read;
        Win32::Variant value;
        read.result = collection->GetValue(key, value.Get(), flag);
        // Filled in on failure too, unlike ReadValue. Integer variants would show as "<other>", so
        // a test that expects "9" also checks that the number arrives as a string.
        read.text = value->vt == VT_BSTR ? value->bstrVal : value->vt == VT_EMPTY ? L"<empty>" : L"<other>";
        return read;
    }

    Held<Kaltrix::DataCollection> collection;
};

TEST_F(IppCollection, TheMapsResourceIsItsParamsOrThePrinters)
{
    // With IPPParams the creation request goes to its ResourceURI; without it, to /ipp/printer. A
    // status of 500 for later requests stands ready in both cases, though none is expected.
    Create(L"<IPPParams Name=\"Params\" ResourceURI=\"/ipp/print\"/>", L"/ipp/print",
           PrinterAttributes(kModel), [](const HttpExchange&) { return HttpAnswer::Status(500); });
    // The holder is emptied before Create fills it a second time.
    collection.Reset();
    Create(L"", L"/ipp/printer", PrinterAttributes(kModel),
           [](const HttpExchange&) { return HttpAnswer::Status(500); });
}

TEST_F(IppCollection, AKeptItemIsAnsweredByTheCreationReplyAndKeptUnderItsWholeKey)
{
    // Later requests would get status 500, so a value read here can have come only from the
    // creation reply.
    Create(L"", L"/ipp/printer", PrinterAttributes(kModel),
           [](const HttpExchange&) { return HttpAnswer::Status(500); });
    EXPECT_EQ(Read(L"P:Model").text, L"I-Model");
    // The map gives this item the prefix P, yet another prefix finds it by its name. The value
    // comes from the creation reply again, without an exchange.
    EXPECT_EQ(Read(L"Q:Model").text, L"I-Model");
    EXPECT_TRUE(device.Exchanges().empty());
}

// The printer lacks printer-location: the alternative moves on to printer-info; a printer without
// either gives an empty value, which is kept like any other.
TEST_F(IppCollection, AlternativesAndAbsentAttributesOfAKeptItem)
{
    const IppBytes::Bytes info = IppBytes::Value(IppBytes::kText, "printer-info", "Hall");
    // The creation reply has neither attribute, so the read goes to the device: one request for
    // printer-location, which brings nothing, and one for printer-info, which brings "Hall". That
    // makes the two exchanges counted below.
    Create(L"", L"/ipp/printer", PrinterAttributes(""), [info](const HttpExchange& exchange) {
        return HttpAnswer::Ok(PrinterAttributes(Asks(exchange, "printer-info") ? info : ""));
    });
    EXPECT_EQ(Read(L"Info").text, L"Hall");
    EXPECT_EQ(device.Exchanges().size(), 2u);
    device.ClearExchanges();
    device.SetHandler([](const HttpExchange&) { return HttpAnswer::Ok(PrinterAttributes("")); });
    // A new prefix makes a new key. Plain "Info" would be answered with the "Hall" already kept.
    const auto first = Read(L"X:Info");
    EXPECT_EQ(first.result, S_OK);
    EXPECT_EQ(first.text, L"<empty>");
    EXPECT_EQ(device.Exchanges().size(), 2u);
    device.ClearExchanges();
    EXPECT_EQ(Read(L"X:Info").text, L"<empty>");
    EXPECT_TRUE(device.Exchanges().empty()) << "the empty value is kept for the item's lifespan";
}

// With flag 1, "Info" fails without an exchange because the creation reply lacks it, even though
// the device would answer. "Fresh" names the same attribute but has OverrideCache set to "false",
// and goes to the device in one exchange.
TEST_F(IppCollection, TheFlagAsksTheCreationReplyAloneUnlessTheItemOverridesIt)
{
    const IppBytes::Bytes info = IppBytes::Value(IppBytes::kText, "printer-info", "Hall");
    Create(L"", L"/ipp/printer", PrinterAttributes(""),
           [info](const HttpExchange&) { return HttpAnswer::Ok(PrinterAttributes(info)); });
    EXPECT_EQ(Read(L"Info", 1).result, E_FAIL);
    EXPECT_TRUE(device.Exchanges().empty());
    EXPECT_EQ(Read(L"Fresh", 1).text, L"Hall");
    EXPECT_EQ(device.Exchanges().size(), 1u);
}

TEST_F(IppCollection, TransientItemsAskTheirCommandEveryTime)
{
    // Put together by hand because the attribute belongs in a job group and not in the printer's.
    // IPP wants the operation group with its charset first and the end tag last.
    const IppBytes::Bytes job = IppBytes::Header() + IppBytes::Bytes(1, IppBytes::kOperation) +
                                IppBytes::Value(IppBytes::kCharset, "attributes-charset", "utf-8") +
                                IppBytes::Bytes(1, IppBytes::kJob) +
                                IppBytes::Int(IppBytes::kEnum, "job-state", 9) +
                                IppBytes::Bytes(1, IppBytes::kEnd);
    const IppBytes::Bytes state = PrinterAttributes(IppBytes::Int(IppBytes::kEnum, "printer-state", 3));
    Create(L"<IPPParams Name=\"Params\" ResourceURI=\"/ipp/print\"/>", L"/ipp/print", PrinterAttributes(""),
           [job, state](const HttpExchange& exchange) {
               // Bytes 2 and 3 of an IPP request are the operation, high byte first; 0x0009 is
               // Get-Job-Attributes. The string is built from a list of characters because a
               // literal would end at the zero byte.
               return HttpAnswer::Ok(exchange.body.substr(2, 2) == std::string({0x00, 0x09}) ? job : state);
           });
    // Two reads of "Job" and one of "State" make three exchanges, which shows that a transient
    // value is not kept between reads.
    EXPECT_EQ(Read(L"Job").text, L"9");
    EXPECT_EQ(Read(L"Job").text, L"9");
    EXPECT_EQ(Read(L"State").text, L"3");
    const auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 3u);
    // The job is named in the request by the JobURI of its item.
    EXPECT_NE(exchanges[0].body.find(IppBytes::Value(IppBytes::kUri, "job-uri", "ipp://localhost/jobs/7")),
              std::string::npos);
    // An item with an empty JobURI is asked of the map's own resource, here the one from
    // IPPParams.
    EXPECT_EQ(exchanges[2].path, L"/ipp/print");
    EXPECT_EQ(Read(L"Silent").result, E_FAIL) << "a transient item needs a command";
}

TEST_F(IppCollection, AnItemWithoutAJobUriOrOfNoNameFails)
{
    Create(L"", L"/ipp/printer", PrinterAttributes(kModel),
           [](const HttpExchange&) { return HttpAnswer::Status(500); });
    // The creation reply does hold the attribute of "NoJob", so the failure comes from the absent
    // JobURI and not from a missing value.
    EXPECT_EQ(Read(L"NoJob").result, E_FAIL);
    // No item of the map has this name.
    EXPECT_EQ(Read(L"Nothing").result, E_FAIL);
    Win32::Variant value;
    // A null key and a null place for the value fail in the same way; the check that follows shows
    // that none of the four calls reached the device.
    EXPECT_EQ(collection->GetValue(nullptr, value.Get(), 0), E_FAIL);
    EXPECT_EQ(collection->GetValue(L"P:Model", nullptr, 0), E_FAIL);
    EXPECT_TRUE(device.Exchanges().empty());
}

TEST_F(IppCollection, AFailedQueryIsReturnedAndNothingIsKept)
{
    Create(L"", L"/ipp/printer", PrinterAttributes(""),
           [](const HttpExchange&) { return HttpAnswer::Status(503); });
    // A failed exchange is an error, unlike an attribute that the printer lacks, which succeeds
    // with an empty value and is kept.
    EXPECT_EQ(Read(L"Info").result, E_FAIL);
    device.SetHandler([](const HttpExchange&) {
        return HttpAnswer::Ok(PrinterAttributes(IppBytes::Value(IppBytes::kText, "printer-info", "Hall")));
    });
    // The same key is asked again, so a failure that had been kept would show here in place of
    // "Hall".
    EXPECT_EQ(Read(L"Info").text, L"Hall");
}

// What the child does. It runs only when the parent test starts it.
TEST_F(IppCollection, DISABLED_LogChildReadsAKeptValueTwice)
{
    Create(L"", L"/ipp/printer", PrinterAttributes(kModel),
           [](const HttpExchange&) { return HttpAnswer::Status(500); });
    // The first read is answered by the creation reply and the second by the value kept from it.
    // The parent test expects a log line for both.
    EXPECT_EQ(Read(L"P:Model").text, L"I-Model");
    EXPECT_EQ(Read(L"P:Model").text, L"I-Model");
}

// A value delivered from the value map is logged as one that was just asked for.
TEST(IppMapLog, EveryDeliveredValueIsLoggedAndDetached)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring logFile =
        std::wstring(folder) + L"kalt-ippmap-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    // Lines left by an earlier process with the same id would upset the counts below.
    DeleteFileW(logFile.c_str());
    {
        const std::wstring root = L"Software\\Vendral\\Tarn\\Logging";
        // The keys go from the outermost inwards and are destroyed in the reverse order, at the
        // end of the block. They have to exist before the child starts, as it takes its logging
        // settings from them.
        ChildRun::CreatedKey rootKey(HKEY_CURRENT_USER, root);
        ChildRun::CreatedKey exeKey(HKEY_CURRENT_USER, root + L"\\test_collection.exe");
        ChildRun::CreatedKey dataModel(HKEY_CURRENT_USER, root + L"\\test_collection.exe\\KaltrixDM");
        dataModel.LogTo(logFile, 0x10); // info
        // The child is this same program, run for the single disabled test above; without the
        // first switch it would be skipped. The filter is plain text, so renaming that test means
        // changing it here as well. An exit code of 0 means that the child's own expectations
        // held.
        ASSERT_EQ(ChildRun::RunSelf(L"--gtest_also_run_disabled_tests "
                                    L"--gtest_filter=IppCollection.DISABLED_LogChildReadsAKeptValueTwice"),
                  0u);
    }
    const auto lines = ChildRun::ReadLines(logFile);
    DeleteFileW(logFile.c_str());
    ASSERT_FALSE(lines.empty()) << "the child wrote no log";
    // The child reads the value twice, so each of the two messages must appear twice. A count of 1
    // would mean that the kept value was delivered without being logged.
    EXPECT_EQ(ChildRun::CountContaining(lines, L"Value = I-Model"), 2u);
    EXPECT_EQ(ChildRun::CountContaining(lines, L"Detaching"), 2u);
}

} // namespace
