// Data maps read from data-map documents, their items, their iteration and their reference counts.
#include "Dom.h"
#include "kaltdm32.h"
#include "orlin/Shared/Common/Utils/UtilsLib/Disposable.h"
#include <memory>

using namespace DomTest;
using namespace Kaltrix;

namespace {

// Counts its deletions, so a test can see which items a map deletes.
class ProbeItem : public StaticDataItemSpec
{
public:
    // Keeps only the address of the caller's counter, so the counter has to outlive the probe; the
    // tests declare it ahead of the map that holds the probes.
    ProbeItem(const wchar_t* name, int* deleted) : StaticDataItemSpec(name, L"v", nullptr), deleted_(deleted)
    {}
    ~ProbeItem() override { ++*deleted_; }

private:
    int* deleted_;
};

struct CollectionDeleter
{
    // Gives back one reference instead of calling delete; unique_ptr skips the call when it holds
    // null.
    void operator()(DataMapSpecCollection* c) const { c->Dispose(); }
};
using Collection = std::unique_ptr<DataMapSpecCollection, CollectionDeleter>;

struct MapDeleter
{
    // Drops one reference through the global IDisposable base. While someone else holds a
    // reference the map and its items live on, so letting a Map go need not delete anything.
    void operator()(DataMapSpec* m) const { static_cast<::IDisposable*>(m)->Dispose(); }
};
using Map = std::unique_ptr<DataMapSpec, MapDeleter>;

// The collection of a data-map document, found as callers find it: by selecting "DataMaps".
Collection ReadDocument(const std::wstring& xml)
{
    auto doc = Parse(xml);
    // A function that returns a value cannot use ASSERT, so a failed parse is recorded here and
    // maps stays null, for which the factory returns an empty collection.
    EXPECT_TRUE(doc) << "not well-formed";
    Win32::ComPtr<IXMLDOMNode> maps;
    if (doc) {
        Win32::Bstr pattern(L"DataMaps");
        // Compared with S_OK because selectSingleNode reports "no match" as S_FALSE, which a
        // SUCCEEDED test would let through.
        EXPECT_EQ(doc->selectSingleNode(pattern.Get(), maps.Put()), S_OK);
    }
    return Collection(DataMapSpecCollection::CreateDataMapSpecCollection(maps.Get()));
}

Map ReadMap(const std::wstring& xml)
{
    // The root element itself is the map here, without a surrounding DataMaps; element keeps its
    // document alive during the factory call.
    Element element(xml);
    return Map(DataMapSpec::CreateDataMapSpec(element.get()));
}

// The map's item names in iteration order, each with its kind.
std::wstring Listing(DataMapSpec& map)
{
    std::wstring out;
    // Restarts the map's own iteration and leaves it at the end, so a caller that is in the middle
    // of a walk loses its place.
    map.Begin();
    while (KlxDataItem* item = map.GetNextDataItemSpec()) {
        // Template and next items are OIDDataItemSpecs too, so they have to be tried before the
        // plain oid kind; otherwise both would be listed as "oid".
        const wchar_t* kind = dynamic_cast<StaticDataItemSpec*>(item)    ? L"static"
                              : dynamic_cast<XMLDataItemSpec*>(item)     ? L"xml"
                              : dynamic_cast<OIDGetDataItemsSpec*>(item) ? L"template"
                              : dynamic_cast<NextOIDDataItemSpec*>(item) ? L"next"
                              : dynamic_cast<OIDDataItemSpec*>(item)     ? L"oid"
                              : dynamic_cast<IPPDataItemSpec*>(item)     ? L"ipp"
                                                                         : L"?";
        out += (out.empty() ? L"" : L" ") + Text(item->GetName()) + L"=" + kind;
    }
    return out;
}

} // namespace

class DataMaps : public ComTest
{};

// Each child node gives a map at its own index, even a comment, a processing instruction or an
// unknown element, which give empty maps of type None. MSXML drops the white space between the
// elements by default, so nine maps result.
TEST_F(DataMaps, ReadsEveryChildOfDataMapsAsOneMap)
{
    auto maps = ReadDocument(LR"(<DataMaps>
        <!-- preferred first -->
        <XMLDataMap Protocol="kdxm"><DataItem Name="a" URI="u"/><StaticDataItem Name="s">v</StaticDataItem>
            <NextDataItem Name="notXml"/><Other Name="o"/></XMLDataMap>
        <XMLDataMap><DataItem Name="b"/></XMLDataMap>
        <OIDDataMap Protocol="KDXM"><DataItem Name="o" OID="1"/><NextDataItem Name="n" OID="2"/>
            <GetDataItems Name="g" OID="3.N" N="1"/><StaticDataItem Name="s"/><IPPParams Name="p"/></OIDDataMap>
        <IPPDataMap><DataItem Name="i"/><IPPParams Name="whatever" ResourceURI="/ipp/print"/>
            <StaticDataItem Name="s"/><GetDataItems Name="g"/></IPPDataMap>
        <x:xmldatamap xmlns:x="urn:x" Protocol="Ws"><x:DATAITEM Name="w"/></x:xmldatamap>
        <Other Protocol="KDXM"><DataItem Name="z"/></Other>
        <?XMLDataMap Protocol="KDXM"?>
        <XMLDataMap Protocol="ZVKXML"/>
    </DataMaps>)");
    // One row per child, in document order. Element names match without regard to case or
    // namespace prefix, and a protocol keeps its spelling, as "kdxm" and "Ws" show. The OID map
    // answers "OID" although its Protocol attribute says KDXM. Child kinds that do not belong to a
    // map are dropped, such as NextDataItem in an XML map. Items come in key order, where capitals
    // sort first: "IPPParams" precedes "i".
    const struct
    {
        DataMapTypeEnum type;
        const wchar_t* protocol;
        const wchar_t* items;
    } expected[] = {
        {DataMapType_None, L"", L""},
        {DataMapType_KDXM, L"kdxm", L"a=xml s=static"},
        {DataMapType_None, L"", L"b=xml"},
        {DataMapType_OID, L"OID", L"g=template n=next o=oid s=static"},
        {DataMapType_IPP, L"IPP", L"whatever=ipp i=ipp s=static"}, // filed under "IPPParams"
        {DataMapType_WS, L"Ws", L"w=xml"},
        {DataMapType_None, L"", L""},
        {DataMapType_None, L"", L""},
        {DataMapType_ZVKXML, L"ZVKXML", L""},
    };
    // Has to stop the test on a mismatch, because the loop below indexes expected by the
    // collection's count.
    ASSERT_EQ(maps->GetCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < maps->GetCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "map " << i);
        DataMapSpec* map = maps->GetDataMapSpec(i);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetDataMapType(), expected[i].type);
        EXPECT_EQ(map->GetProtocolType(), expected[i].protocol);
        EXPECT_EQ(Listing(*map), expected[i].items);
    }
    // Map 4 is the IPP map. The lookup takes the fixed key, while the item's own name remains the
    // one from its Name attribute.
    auto* params = dynamic_cast<IPPDataItemSpec*>(maps->GetDataMapSpec(4)->GetDataItemSpec(L"IPPParams"));
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(Text(params->GetResourceUri()), L"/ipp/print");
    EXPECT_EQ(Text(params->GetName()), L"whatever");
    // An index just outside either end gives null, so callers may probe without checking the count
    // first.
    EXPECT_EQ(maps->GetDataMapSpec(-1), nullptr);
    EXPECT_EQ(maps->GetDataMapSpec(maps->GetCount()), nullptr);
}

// The key is the Name, or the AttributeID when there is no Name. An element with neither is
// dropped, and a later item with the same key replaces the earlier one.
TEST_F(DataMaps, FilesItemsByTheirNames)
{
    auto map = ReadMap(LR"(<IPPDataMap>
        <DataItem Name="A" Command="first"/><DataItem Name="A" Command="second"/>
        <DataItem AttributeID="X"/><DataItem Prefix="nameless"/><IPPParams ResourceURI="/nameless"/>
        <DataItem Name="" Command="empty name"/>
    </IPPDataMap>)");
    // Six elements leave three items: the second "A", "X", and the one with the empty name.
    EXPECT_EQ(map->SizeOf(), 3);
    auto* a = dynamic_cast<IPPDataItemSpec*>(map->GetDataItemSpec(L"A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Text(a->GetCommand()), L"second");
    ASSERT_NE(map->GetDataItemSpec(L"X"), nullptr);
    EXPECT_EQ(Text(map->GetDataItemSpec(L"X")->GetName()), L"X");
    EXPECT_NE(map->GetDataItemSpec(L""), nullptr) << "an empty Name is a name";
    EXPECT_EQ(map->GetDataItemSpec(L"a"), nullptr) << "names compare case-sensitively";
    // The fixed key is used only for an IPPParams element that has a Name; the nameless one above
    // is not filed at all.
    EXPECT_EQ(map->GetDataItemSpec(L"IPPParams"), nullptr);
}

// RemoveFromMap acts on the item that GetNextDataItemSpec returned last, and deletes it. Without
// such an item it does nothing, which the steps below check before Begin, right after Begin, after
// a removal and past the end.
TEST_F(DataMaps, IteratesInNameOrderAndRemovesWhatItReturned)
{
    int deleted = 0;
    Map map(DataMapSpec::CreateDataMapSpec());
    for (const wchar_t* name : {L"C", L"A", L"B"}) {
        map->AddDataItemSpec(name, new ProbeItem(name, &deleted));
    }
    EXPECT_EQ(map->GetNextDataItemSpec(), nullptr) << "before Begin";
    map->RemoveFromMap();
    EXPECT_EQ(map->SizeOf(), 3);

    map->Begin();
    map->RemoveFromMap();
    EXPECT_EQ(map->SizeOf(), 3) << "nothing returned yet";
    EXPECT_EQ(Text(map->GetNextDataItemSpec()->GetName()), L"A");
    // Takes out A and deletes it, so a pointer to it must not be used afterwards. The walk keeps
    // its place and goes on with B.
    map->RemoveFromMap();
    EXPECT_EQ(map->SizeOf(), 2);
    EXPECT_EQ(deleted, 1);
    map->RemoveFromMap();
    EXPECT_EQ(map->SizeOf(), 2) << "removed once only";
    EXPECT_EQ(Text(map->GetNextDataItemSpec()->GetName()), L"B");
    EXPECT_EQ(Text(map->GetNextDataItemSpec()->GetName()), L"C");
    // C was the last item, so the walk already stands at the end, yet the removal still finds it.
    // B was passed without a removal and is the one item left.
    map->RemoveFromMap();
    EXPECT_EQ(map->SizeOf(), 1) << "the last item is removed too";
    EXPECT_EQ(map->GetDataItemSpec(L"C"), nullptr);
    EXPECT_EQ(map->GetNextDataItemSpec(), nullptr);
    map->RemoveFromMap();
    EXPECT_EQ(map->SizeOf(), 1);
    EXPECT_EQ(deleted, 2);
    // Gives back the only reference; B is deleted with the map and brings the count to 3.
    map.reset();
    EXPECT_EQ(deleted, 3) << "the last release deletes the remaining items";
}

TEST_F(DataMaps, StoringStaticValuesTakesEveryStaticItemOut)
{
    auto map = ReadMap(LR"(<OIDDataMap><StaticDataItem Name="a">1</StaticDataItem><DataItem Name="b" OID="1"/>
        <StaticDataItem Name="c">2</StaticDataItem><StaticDataItem Name="d"/></OIDDataMap>)");
    // Taken before the loop because SizeOf shrinks with each removal. With SizeOf as the loop's
    // limit, a and c would go, the size would be 2 when i reaches 3, and d would stay in the map.
    const int n = map->SizeOf();
    map->Begin();
    for (int i = 0; i < n; ++i) {
        if (dynamic_cast<StaticDataItemSpec*>(map->GetNextDataItemSpec())) {
            map->RemoveFromMap();
        }
    }
    EXPECT_EQ(Listing(*map), L"b=oid");
}

TEST_F(DataMaps, AddingAnItemDeletesTheOneItReplaces)
{
    int deleted = 0;
    Map map(DataMapSpec::CreateDataMapSpec());
    auto* first = new ProbeItem(L"n", &deleted);
    map->AddDataItemSpec(L"n", first);
    // Filing the same pointer again must not delete it as a replaced item, or the map would be
    // left holding a dangling pointer.
    map->AddDataItemSpec(L"n", first);
    EXPECT_EQ(deleted, 0) << "the same item again is kept";
    auto* second = new ProbeItem(L"n", &deleted);
    map->AddDataItemSpec(L"n", second);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(map->GetDataItemSpec(L"n"), second);

    // This item lives on the stack, so the map must not take it over: when a name is missing the
    // item stays the caller's, and deleting it would be an error.
    ProbeItem callers(L"kept", &deleted);
    map->AddDataItemSpec(nullptr, &callers);
    map->AddDataItemSpec(L"null", nullptr);
    EXPECT_EQ(map->SizeOf(), 1) << "nothing filed without name or item";
    EXPECT_EQ(deleted, 1);
}

// A new map starts with one reference, held by its creator. Dispose returns the count that remains
// and deletes the map at zero, unless keep-alive is set.
TEST_F(DataMaps, AreCountedThroughIDisposable)
{
    int deleted = 0;
    ::IDisposable* counted = DataMapSpec::CreateDataMapSpec(DataMapType_OID);
    auto* map = dynamic_cast<DataMapSpec*>(counted);
    ASSERT_NE(map, nullptr);
    map->AddDataItemSpec(L"n", new ProbeItem(L"n", &deleted));
    EXPECT_EQ(counted->AddRef(), 2);
    EXPECT_EQ(counted->Dispose(), 1);
    EXPECT_EQ(deleted, 0);
    EXPECT_NE(dynamic_cast<TarnUtils::CDisposable*>(counted), nullptr)
        << "registered like every counted object";
    EXPECT_TRUE(counted->SetKeepAlive(true));
    // The count drops to 0 but keep-alive holds the object, so map may still be read below.
    EXPECT_EQ(counted->Dispose(), 0);
    EXPECT_EQ(deleted, 0) << "kept alive";
    EXPECT_EQ(map->GetProtocolType(), L"OID");
    // Clearing the flag does not delete the map, even with the count at 0. AddRef raises it to 1
    // again, so that the next Dispose reaches 0 and deletes; neither pointer may be used after
    // that.
    counted->SetKeepAlive(false);
    EXPECT_EQ(counted->AddRef(), 1);
    EXPECT_EQ(counted->Dispose(), 0);
    EXPECT_EQ(deleted, 1);
}

TEST_F(DataMaps, CollectionTakesOverTheReferenceItIsGiven)
{
    int deleted = 0;
    DataMapSpec* shared = DataMapSpec::CreateDataMapSpec();
    shared->AddDataItemSpec(L"n", new ProbeItem(L"n", &deleted));
    // The count is now 2: one reference passes to the collection, the other stays with the test
    // and is given back at the end.
    static_cast<::IDisposable*>(shared)->AddRef();
    Collection collection(DataMapSpecCollection::CreateDataMapSpecCollection());
    collection->AddDataMapSpec(shared);
    // A null map is ignored and takes up no index, so the IPP map lands at index 1.
    collection->AddDataMapSpec(nullptr);
    collection->AddDataMapSpec(DataMapSpec::CreateDataMapSpec(DataMapType_IPP));
    ASSERT_EQ(collection->GetCount(), 2);
    EXPECT_EQ(collection->GetDataMapSpec(0), shared);
    EXPECT_EQ(collection->GetDataMapSpec(1)->GetProtocolType(), L"IPP");
    collection.reset();
    EXPECT_EQ(deleted, 0) << "the caller's own reference keeps the map";
    EXPECT_EQ(static_cast<::IDisposable*>(shared)->Dispose(), 0);
    EXPECT_EQ(deleted, 1);
}

TEST_F(DataMaps, TypesAndProtocolWords)
{
    const struct
    {
        // An int rather than the enum, so the table can also hold 9 and -1, which stand for no
        // type and read back as None with an empty word.
        int type;
        const wchar_t* word;
        DataMapTypeEnum readBack;
    } cases[] = {
        {DataMapType_None, L"", DataMapType_None},
        {DataMapType_KDXM, L"KDXM", DataMapType_KDXM},
        {DataMapType_WS, L"WS", DataMapType_WS},
        {DataMapType_ZVKXML, L"ZVKXML", DataMapType_ZVKXML},
        {DataMapType_IPP, L"IPP", DataMapType_IPP},
        {DataMapType_OID, L"OID", DataMapType_OID},
        {9, L"", DataMapType_None},
        {-1, L"", DataMapType_None},
    };
    for (const auto& c : cases) {
        Map map(DataMapSpec::CreateDataMapSpec(static_cast<DataMapTypeEnum>(c.type)));
        EXPECT_EQ(map->GetProtocolType(), c.word) << c.type;
        EXPECT_EQ(map->GetDataMapType(), c.readBack) << c.type;
    }
    // Protocol words match in any case but only as a whole: the trailing space in "KDXM " is
    // enough to give None.
    const struct
    {
        const wchar_t* protocol;
        DataMapTypeEnum type;
    } words[] = {
        {L"zvkXML", DataMapType_ZVKXML}, {L"wS", DataMapType_WS},      {L"oid", DataMapType_OID},
        {L"Ipp", DataMapType_IPP},       {L"KDXM ", DataMapType_None}, {L"", DataMapType_None},
        {L"XML", DataMapType_None},
    };
    for (const auto& w : words) {
        auto map = ReadMap(L"<XMLDataMap Protocol=\"" + std::wstring(w.protocol) + L"\"/>");
        EXPECT_EQ(map->GetDataMapType(), w.type) << testing::PrintToString(std::wstring(w.protocol));
        // The text is kept as written even when it names no known type, so "XML" reads back as
        // "XML" while the type is None.
        EXPECT_EQ(map->GetProtocolType(), w.protocol);
    }
}

TEST_F(DataMaps, UnreadableInputGivesEmptyMapsAndCollections)
{
    Collection none(DataMapSpecCollection::CreateDataMapSpecCollection(nullptr));
    EXPECT_EQ(none->GetCount(), 0);
    // The cast selects the overload that takes a node.
    Map nullMap(DataMapSpec::CreateDataMapSpec(static_cast<IXMLDOMNode*>(nullptr)));
    EXPECT_EQ(nullMap->SizeOf(), 0);
    EXPECT_EQ(nullMap->GetProtocolType(), L"");

    EXPECT_FALSE(Parse(L"<DataMaps><XMLDataMap Protocol=\"KDXM\"></DataMaps>")) << "MSXML rejects it";
    Win32::ComPtr<IXMLDOMDocument> empty;
    // Created directly because Parse hands back an empty pointer for rejected text, while this
    // case needs the document object that remains after a failed load.
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                           reinterpret_cast<void**>(empty.Put()))));
    Win32::Bstr broken(L"<DataMaps><XMLDataMap>");
    // Preset to the opposite value, so the VARIANT_FALSE checked below has to come from loadXML.
    VARIANT_BOOL ok = VARIANT_TRUE;
    empty->loadXML(broken.Get(), &ok);
    EXPECT_EQ(ok, VARIANT_FALSE);
    auto asNode = empty.As<IXMLDOMNode>(IID_IXMLDOMNode);
    Collection fromBroken(DataMapSpecCollection::CreateDataMapSpecCollection(asNode.Get()));
    EXPECT_EQ(fromBroken->GetCount(), 0);

    // Loose text and an item without a name add nothing, but the map's own protocol is still read.
    auto text = ReadMap(L"<XMLDataMap Protocol=\"KDXM\">loose text<DataItem/></XMLDataMap>");
    EXPECT_EQ(text->SizeOf(), 0);
    EXPECT_EQ(text->GetDataMapType(), DataMapType_KDXM);
}
