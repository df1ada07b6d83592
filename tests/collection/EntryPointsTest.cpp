// The four ways in which a host hands over a data-map document.
#include "CollectionFixture.h"

#include "Kaltrix/DataMapSpecCollection.h"
#include "Kaltrix/OIDDataItemSpec.h"
#include "Kaltrix/StaticDataItemSpec.h"
#include "src/DataModel/SafeDocument.h"
#include "src/Win32/Bstr.h"
#include <thread>

using namespace CollectionTest;

namespace {

// A value that is never dereferenced. Unlike a null start value, it shows whether a call left the
// output pointer alone or cleared it.
Kaltrix::DataCollection* const kSentinel = reinterpret_cast<Kaltrix::DataCollection*>(0x1234);

// The device of these tests answers over OID, and the one map in the document reads it that way.
// MibCalls() is therefore the measure of whether a call reached the device at all.
class EntryPoints : public DeviceTest
{
protected:
    void SetUp() override { ServeOid(device_, L"A"); }

    // Kept as bytes because files are written from it. Tests that need wide text widen it
    // character by character, which is right only while the document stays ASCII.
    const std::string document_ = Utf8(DataMaps({MapElement(L"OID")}));
};

// A document as a caller loads it.
Win32::ComPtr<IXMLDOMDocument> LoadDocument(const std::wstring& text)
{
    Win32::ComPtr<IXMLDOMDocument> document;
    EXPECT_EQ(Kaltrix::SafeDocument::Create(&document), S_OK);
    if (!document) {
        // The failure is already recorded above; the null pointer goes back because a function
        // with a return value cannot use ASSERT.
        return document;
    }
    VARIANT_BOOL loaded = VARIANT_FALSE;
    document->loadXML(Win32::Bstr(text).Get(), &loaded);
    return document;
}

// The specs built by hand repeat what MapElement writes for OID: a Model item with prefix P, the
// shared OID and a lifespan of 600, and a static Map item. That is why one pair of expectations
// serves the four collections.
TEST_F(EntryPoints, AFileATextADomAndMapsBuiltInCodeAllGiveTheDevicesCollection)
{
    TempFile file(L"maps.xml", document_);
    const std::wstring text(document_.begin(), document_.end());
    auto dom = LoadDocument(text);
    Kaltrix::DataMapSpecCollection* specs = Kaltrix::DataMapSpecCollection::CreateDataMapSpecCollection();
    Kaltrix::DataMapSpec* map = Kaltrix::DataMapSpec::CreateDataMapSpec(Kaltrix::DataMapType_OID);
    // The prefix is a separate argument and not part of the item's name; the value is later read
    // with both, as "P:Model".
    map->AddDataItemSpec(L"Model", Kaltrix::OIDDataItemSpec::CreateOIDDataItemSpec(
                                       L"Model", kModelOid, nullptr, false, L"P", 600, nullptr));
    map->AddDataItemSpec(L"Map",
                         Kaltrix::StaticDataItemSpec::CreateStaticDataItemSpec(L"Map", L"OID", nullptr));
    specs->AddDataMapSpec(map);

    Held<Kaltrix::DataCollection> collections[4];
    EXPECT_EQ(dll_.fromFile(device_.Address(), file.Path().c_str(), collections[0].Put(), nullptr), S_OK);
    EXPECT_EQ(dll_.fromXml(device_.Address(), text.c_str(), collections[1].Put(), nullptr), S_OK);
    EXPECT_EQ(dll_.fromDom(device_.Address(), dom.Get(), collections[2].Put(), nullptr), S_OK);
    EXPECT_EQ(dll_.fromSpecs(device_.Address(), specs, collections[3].Put(), nullptr), S_OK);
    // Disposing before the loop means the fourth collection is read after the caller has given up
    // its specs.
    specs->Dispose(); // the collection keeps the map it uses
    for (auto& collection : collections) {
        ASSERT_TRUE(collection.Get());
        EXPECT_EQ(ReadValue(collection.Get(), L"Map").text, L"OID");
        EXPECT_EQ(ReadValue(collection.Get(), L"P:Model").text, L"O-Model");
    }
}

// S_FALSE passes a SUCCEEDED test, so a caller has to compare with S_OK before it uses the
// pointer. The output stays untouched in these cases, which the sentinel shows.
TEST_F(EntryPoints, DocumentsThatCannotBeReadGiveSFalseAndNoCollection)
{
    TempFile broken(L"broken.xml", "<DataMaps><OIDDataMap>");
    struct Row
    {
        const char* name;
        bool file;
        std::wstring source;
    };
    // The last two rows are well-formed XML that holds a usable OID map; they fail on the position
    // or name of the element, since DataMaps has to be the document element.
    const Row rows[] = {
        {"missing file", true, broken.Path() + L".missing"},
        {"file not well-formed", true, broken.Path()},
        {"text not XML", false, L"<<DataMaps"},
        {"empty text", false, L""},
        {"document element DataMap", false, L"<DataMap>" + MapElement(L"OID") + L"</DataMap>"},
        {"DataMaps below the document element", false, L"<X>" + DataMaps({MapElement(L"OID")}) + L"</X>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Set anew for each row, so that a write in one row cannot hide behind another.
        Kaltrix::DataCollection* out = kSentinel;
        const HRESULT hr = row.file ? dll_.fromFile(device_.Address(), row.source.c_str(), &out, nullptr)
                                    : dll_.fromXml(device_.Address(), row.source.c_str(), &out, nullptr);
        EXPECT_EQ(hr, S_FALSE);
        EXPECT_EQ(out, kSentinel);
    }
    EXPECT_TRUE(device_.MibCalls().empty());
}

// A null argument gives E_FAIL, unlike the S_FALSE of a document that was supplied but could not
// be read.
TEST_F(EntryPoints, NullArgumentsFailWithoutACollection)
{
    const std::wstring text(document_.begin(), document_.end());
    Kaltrix::DataCollection* out = kSentinel;
    EXPECT_EQ(dll_.fromFile(device_.Address(), nullptr, &out, nullptr), E_FAIL);
    EXPECT_EQ(dll_.fromXml(device_.Address(), nullptr, &out, nullptr), E_FAIL);
    EXPECT_EQ(dll_.fromDom(device_.Address(), nullptr, &out, nullptr), E_FAIL);
    EXPECT_EQ(dll_.fromSpecs(device_.Address(), nullptr, &out, nullptr), E_FAIL);
    EXPECT_EQ(dll_.fromXml(nullptr, text.c_str(), &out, nullptr), E_FAIL);
    EXPECT_EQ(out, kSentinel);
    // Document and address are good here and just the output pointer is missing, so this is the
    // call that could have gone on to the device.
    EXPECT_EQ(dll_.fromXml(device_.Address(), text.c_str(), nullptr, nullptr), E_FAIL);
    EXPECT_TRUE(device_.MibCalls().empty()) << "the device was asked without a place for the collection";
}

// A NULL place for the value fails before the collection reads anything, for a static value, a
// stored one, one still to fetch and an unknown key alike.
TEST_F(EntryPoints, ANullValuePointerFailsForEveryKindOfKey)
{
    // The lambdas capture nothing, which lets them convert to the plain function pointers of the
    // table.
    const struct
    {
        const wchar_t* protocol;
        void (*serve)(FakeHost::FakeDevice&);
    } maps[] = {
        {L"ZVKXML", [](FakeHost::FakeDevice& d) { ServeZvkxml(d, L"Z1"); }},
        {L"WS", [](FakeHost::FakeDevice& d) { ServeWs(d, L"SN:W1;"); }},
        {L"OID", [](FakeHost::FakeDevice& d) { ServeOid(d, L"O1"); }},
    };
    for (const auto& map : maps) {
        SCOPED_TRACE(Utf8(map.protocol));
        FakeHost::FakeDevice device(kDeviceAddress);
        map.serve(device);
        Held<Kaltrix::DataCollection> collection;
        ASSERT_EQ(dll_.fromXml(device.Address(), DataMaps({MapElement(map.protocol)}).c_str(),
                               collection.Put(), nullptr),
                  S_OK);
        // The first round comes before any successful read, so "P:Model" has not yet been
        // delivered by this collection.
        for (const wchar_t* key : {L"Map", L"P:Model", L"P:Absent", L"Absent"}) {
            EXPECT_EQ(collection->GetValue(key, nullptr, 0), E_FAIL) << Utf8(key);
        }
        // These reads show that the collection still works after the failed calls. They also
        // deliver both values once, which the round below relies on for its stored case.
        EXPECT_EQ(ReadValue(collection.Get(), L"Map").text, map.protocol);
        EXPECT_EQ(ReadValue(collection.Get(), L"P:Model").result, S_OK);
        for (const wchar_t* key : {L"Map", L"P:Model"}) {
            EXPECT_EQ(collection->GetValue(key, nullptr, 0), E_FAIL) << "stored: " << Utf8(key);
        }
    }
}

// Every document that the library loads for a caller is made here. (Wine's MSXML reads no external
// entity whatever the setting, so the settings are what this platform can check.)
TEST(SafeDocument, LoadsSynchronouslyWithoutExternalEntitiesOrValidation)
{
    // Declared before the document so that it is destroyed after it; a COM object must be released
    // while its apartment still exists.
    Win32::ComApartment com;
    Win32::ComPtr<IXMLDOMDocument> document;
    ASSERT_EQ(Kaltrix::SafeDocument::Create(&document), S_OK);
    // Each flag starts as the opposite of what is expected, so a getter that wrote nothing would
    // fail the test.
    VARIANT_BOOL async = VARIANT_TRUE, externals = VARIANT_TRUE, validate = VARIANT_TRUE;
    EXPECT_EQ(document->get_async(&async), S_OK);
    EXPECT_EQ(document->get_resolveExternals(&externals), S_OK);
    EXPECT_EQ(document->get_validateOnParse(&validate), S_OK);
    EXPECT_EQ(async, VARIANT_FALSE);
    EXPECT_EQ(externals, VARIANT_FALSE);
    EXPECT_EQ(validate, VARIANT_FALSE);
}

// A data-map document whose DTD names a local file that holds a usable map: read, the entity would
// give a collection or a single request.
TEST_F(EntryPoints, ExternalEntitiesOfTheDocumentAreNotRead)
{
    // The file holds a map element without DataMaps around it, because the entity is expanded
    // inside the DataMaps of the document below.
    TempFile outside(L"outside.xml", Utf8(MapElement(L"OID")));
    const std::string withEntity = "<?xml version=\"1.0\"?><!DOCTYPE DataMaps [<!ENTITY maps SYSTEM \"" +
                                   outside.Url() + "\">]><DataMaps>&maps;</DataMaps>";
    const std::wstring text(withEntity.begin(), withEntity.end());
    TempFile file(L"entity.xml", withEntity);
    Held<Kaltrix::DataCollection> collection;
    // With the entity unread, DataMaps holds no map. The document itself loads, so the result is
    // E_FAIL and not the S_FALSE of an unreadable one.
    EXPECT_EQ(dll_.fromFile(device_.Address(), file.Path().c_str(), collection.Put(), nullptr), E_FAIL);
    EXPECT_EQ(dll_.fromXml(device_.Address(), text.c_str(), collection.Put(), nullptr), E_FAIL);
    Win32::Variant value;
    EXPECT_EQ(dll_.getSingle(device_.Address(), text.c_str(), value.Get()), 102);
    EXPECT_TRUE(device_.MibCalls().empty());
}

// The host's own documents may carry a DTD; only device documents are refused one.
TEST_F(EntryPoints, ADataMapDocumentMayCarryADtd)
{
    // The entity is internal and never referred to, so the DTD's presence is the one difference
    // from the usual document.
    const std::wstring text = L"<?xml version=\"1.0\"?><!DOCTYPE DataMaps [<!ENTITY map \"OID\">]>" +
                              DataMaps({MapElement(L"OID")});
    Held<Kaltrix::DataCollection> collection;
    ASSERT_EQ(dll_.fromXml(device_.Address(), text.c_str(), collection.Put(), nullptr), S_OK);
    EXPECT_EQ(ReadValue(collection.Get(), L"Map").text, L"OID");
}

// COM of a thread in the multithreaded apartment stays as the host set it up.
TEST_F(EntryPoints, AThreadInAnotherApartmentKeepsItsComInitialisation)
{
    TempFile file(L"maps.xml", document_);
    const std::wstring text(document_.begin(), document_.end());
    // Started with an error code that the checks reject, so a call that never ran cannot pass. The
    // thread just stores its results; they are checked after the join.
    HRESULT fromFile = E_UNEXPECTED, fromXml = E_UNEXPECTED, again = E_UNEXPECTED;
    std::wstring model;
    std::thread host([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            // The inner scope releases the collection while COM is still initialised on this
            // thread.
            Held<Kaltrix::DataCollection> collection;
            fromFile = dll_.fromFile(device_.Address(), file.Path().c_str(), collection.Put(), nullptr);
            fromXml = dll_.fromXml(device_.Address(), text.c_str(), collection.Put(), nullptr);
            if (collection.Get()) {
                model = ReadValue(collection.Get(), L"P:Model").text;
            }
        }
        Win32::Variant value;
        dll_.getSingle(device_.Address(), L"<DataMaps><OIDDataMap/></DataMaps>", value.Get());
        // S_FALSE means that COM was still initialised on this thread. Had the library called
        // CoUninitialize once too often, the count would have reached zero and this call would
        // return S_OK.
        again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Two calls for two successful initialisations; one that returned S_FALSE has to be
        // balanced as well.
        CoUninitialize();
        CoUninitialize();
    });
    // The lambda holds references to the locals of the test, so the thread must end before they
    // are read or destroyed.
    host.join();
    EXPECT_EQ(fromFile, S_OK);
    EXPECT_EQ(fromXml, S_OK);
    EXPECT_EQ(model, L"O-Model");
    EXPECT_EQ(again, S_FALSE) << "the library balanced an initialisation that it did not make";
}

} // namespace
