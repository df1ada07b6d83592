// Item kinds: what they read from their elements, what they keep from values, and how they copy.
#include "Dom.h"
#include "kaltdm32.h"
#include <memory>

using namespace DomTest;
using namespace Kaltrix;

namespace {

// Takes ownership of what a factory returns and deletes it as a T, so a failing assertion leaks
// nothing.
template <class T> std::unique_ptr<T> Own(T* item)
{
    return std::unique_ptr<T>(item);
}

// The attributes go into the XML as they are, so a caller has to escape special characters itself.
// The element is gone on return and the item lives on without it.
std::unique_ptr<DataItemSpec> DataItem(const std::wstring& attributes)
{
    Element element(L"<DataItem " + attributes + L"/>");
    return std::make_unique<DataItemSpec>(element.get());
}

} // namespace

class ItemSpec : public ComTest
{};

TEST_F(ItemSpec, ReadsNamesAndFallsBackToTheAttributeID)
{
    auto both = DataItem(L"Name=\"n\" AttributeID=\"a\" Prefix=\"p\"");
    EXPECT_EQ(Text(both->GetName()), L"n");
    EXPECT_EQ(Text(both->GetAttributeID()), L"a");
    EXPECT_EQ(Text(both->GetPrefix()), L"p");
    EXPECT_EQ(both->GetOverrideCache(), nullptr);

    // Without a Name the AttributeID serves as the name.
    auto idOnly = DataItem(L"AttributeID=\"X\"");
    EXPECT_EQ(Text(idOnly->GetName()), L"X");
    // Compares addresses, not text: each field has its own buffer, so either can be released
    // without harming the other.
    EXPECT_NE(idOnly->GetName(), idOnly->GetAttributeID()) << "separate copies";

    // Attribute names are case-sensitive, so none of these is found: the texts stay null and the
    // lifespan is 0.
    auto wrongCase = DataItem(L"name=\"n\" attributeid=\"a\" prefix=\"p\" lifespan=\"5\"");
    EXPECT_EQ(wrongCase->GetName(), nullptr);
    EXPECT_EQ(wrongCase->GetAttributeID(), nullptr);
    EXPECT_EQ(wrongCase->GetPrefix(), nullptr);
    EXPECT_EQ(wrongCase->GetLifespan(), 0u);
}

// The number is read as wcstoul reads it: leading spaces and a sign are accepted, reading stops at
// the first other character, and no digits give 0. "-1" wraps to 4294967295, and a number too
// large for 32 bits stops at that same value.
TEST_F(ItemSpec, ParsesLifeSpanAsUnsignedDecimal)
{
    const struct
    {
        const wchar_t* text;
        unsigned long expected;
    } cases[] = {
        {L"600", 600},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"  +7", 7},
        {L"-1", 4294967295ul},
        {L"4294967295", 4294967295ul},
        {L"99999999999", 4294967295ul},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataItem(L"Name=\"n\" LifeSpan=\"" + std::wstring(c.text) + L"\"")->GetLifespan(),
                  c.expected)
            << testing::PrintToString(std::wstring(c.text));
    }
    // A missing attribute gives the same 0 as an unreadable one.
    EXPECT_EQ(DataItem(L"Name=\"n\"")->GetLifespan(), 0u);
}

// The whole value is compared without regard to case, so neither "1" nor a leading space counts as
// true, and a missing attribute means false.
TEST_F(ItemSpec, TransientIsTrueOnlyForTheWordTrue)
{
    for (const wchar_t* yes : {L"true", L"TRUE", L"True"}) {
        EXPECT_TRUE(DataItem(L"Name=\"n\" Transient=\"" + std::wstring(yes) + L"\"")->IsTransient());
    }
    for (const wchar_t* no : {L"1", L"yes", L"", L"truex", L" true"}) {
        EXPECT_FALSE(DataItem(L"Name=\"n\" Transient=\"" + std::wstring(no) + L"\"")->IsTransient());
    }
    auto typed = DataItem(L"Name=\"n\" Type=\"Status Text\"");
    EXPECT_FALSE(typed->IsTransient());
    EXPECT_EQ(Text(typed->GetType()), L"Status Text");
}

TEST_F(ItemSpec, XmlItemReadsItsResource)
{
    // The XPath text uses single quotes inside the double-quoted attribute and so needs no
    // escaping.
    Element element(L"<DataItem Name=\"Model\" URI=\"/DevMgmt/ProductConfigDyn.xml\" XPath=\"//*[a='x']/b\" "
                    L"LifeSpan=\"36000\" Transient=\"true\" Type=\"t\"/>");
    auto item = Own(XMLDataItemSpec::CreateXMLDataItem(element.get()));
    EXPECT_EQ(Text(item->GetUri()), L"/DevMgmt/ProductConfigDyn.xml");
    EXPECT_EQ(Text(item->GetXPath()), L"//*[a='x']/b");
    EXPECT_EQ(item->GetLifespan(), 36000u);
    EXPECT_TRUE(item->IsTransient());
    EXPECT_EQ(Text(item->GetType()), L"t");
}

TEST_F(ItemSpec, FactoriesCopyTheirArguments)
{
    std::wstring name = L"n", uri = L"u", xpath = L"x", prefix = L"p", type = L"t";
    // 0x100000005 is 2 to the power of 32 plus 5; the stored lifespan has 32 bits, so 5 remains.
    auto item = Own(XMLDataItemSpec::CreateXMLDataItem(name.c_str(), uri.c_str(), xpath.c_str(),
                                                       prefix.c_str(), true, 0x100000005ull, type.c_str()));
    // Changes the source strings after the call; an item that had kept the pointers would no
    // longer show the old texts.
    name = uri = xpath = prefix = type = L"changed";
    EXPECT_EQ(Text(item->GetName()), L"n");
    // The factory has no separate argument for the attribute ID and uses the name for it.
    EXPECT_EQ(Text(item->GetAttributeID()), L"n");
    EXPECT_EQ(Text(item->GetUri()), L"u");
    EXPECT_EQ(Text(item->GetXPath()), L"x");
    EXPECT_EQ(Text(item->GetPrefix()), L"p");
    EXPECT_EQ(Text(item->GetType()), L"t");
    EXPECT_EQ(item->GetLifespan(), 5u) << "low 32 bits";
    EXPECT_TRUE(item->IsTransient());

    // Null arguments stay null instead of turning into empty strings, so callers have to expect
    // null from the getters.
    auto empty =
        Own(XMLDataItemSpec::CreateXMLDataItem(nullptr, nullptr, nullptr, nullptr, false, 0, nullptr));
    EXPECT_EQ(empty->GetName(), nullptr);
    EXPECT_EQ(empty->GetUri(), nullptr);
    EXPECT_EQ(empty->GetType(), nullptr);
}

TEST_F(ItemSpec, OidKindsAnswerTheirDownCasts)
{
    Element plain(L"<DataItem Name=\"a\" OID=\"1.3.6.1.2.1.1.5.0\" GroupID=\"g\"/>");
    auto oid = Own(OIDDataItemSpec::CreateOIDDataItemSpec(plain.get()));
    EXPECT_EQ(Text(oid->GetOid()), L"1.3.6.1.2.1.1.5.0");
    EXPECT_EQ(Text(oid->GetGroup()), L"g");
    EXPECT_EQ(oid->GetNextOIDDataItemSpec(), nullptr);
    EXPECT_EQ(oid->GetOIDGetDataItemsSpec(), nullptr);

    // Count is read as a signed number that skips the space and stops at "x", giving -3. UntilEnd
    // accepts "True" in any case.
    Element next(L"<NextDataItem Name=\"b\" OID=\"1.3.6.1.2.1.43.11\" UntilEnd=\"True\" Count=\" -3x\"/>");
    auto walk = Own(NextOIDDataItemSpec::CreateNextOidDataItemSpec(next.get()));
    // Asked through the base pointer, as a caller does that holds only an OIDDataItemSpec: the
    // item answers with itself for its own kind and with null for the other.
    OIDDataItemSpec* asBase = walk.get();
    EXPECT_EQ(asBase->GetNextOIDDataItemSpec(), walk.get());
    EXPECT_EQ(asBase->GetOIDGetDataItemsSpec(), nullptr);
    EXPECT_TRUE(walk->IsUntilEnd());
    EXPECT_EQ(walk->Count(), -3);
    EXPECT_EQ(Text(walk->GetOid()), L"1.3.6.1.2.1.43.11");

    auto tmpl = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec());
    asBase = tmpl.get();
    EXPECT_EQ(asBase->GetNextOIDDataItemSpec(), nullptr);
    EXPECT_EQ(asBase->GetOIDGetDataItemsSpec(), tmpl.get());

    auto made = Own(NextOIDDataItemSpec::CreateNextOidDataItemSpec(L"c", L"1.2", L"g", false, nullptr, 10,
                                                                   nullptr, false, 7));
    EXPECT_EQ(made->Count(), 7);
    EXPECT_FALSE(made->IsUntilEnd());
    EXPECT_EQ(Text(made->GetGroup()), L"g");
}

// Each call puts the running number in place of N and then moves it on by one, so the walk gives
// 3, 4 and 5. ResetNCounter sets it back to the N attribute, and the second pass gives the same
// three OIDs.
TEST_F(ItemSpec, TemplateWalksRestartAtN)
{
    Element element(L"<GetDataItems Name=\"t\" OID=\"1.2.N.4\" N=\"3\" Count=\"2\"/>");
    auto item = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(element.get()));
    EXPECT_EQ(Text(item->GetN()), L"3");
    EXPECT_EQ(item->Count(), 2);
    for (int walk = 0; walk < 2; ++walk) {
        item->ResetNCounter();
        EXPECT_EQ(item->GetOid(), L"1.2.3.4");
        EXPECT_EQ(item->GetNextOid(), L"1.2.4.4");
        EXPECT_EQ(item->GetNextOid(), L"1.2.5.4");
    }
    // The base class has its own GetOid, which the derived one hides; a call through the base
    // pointer returns the text with the letter N still in it.
    EXPECT_EQ(Text(static_cast<OIDDataItemSpec*>(item.get())->GetOid()), L"1.2.N.4") << "the template stays";
}

TEST_F(ItemSpec, TemplateWithoutNOrOidYieldsTheEmptyOid)
{
    Element noN(L"<GetDataItems Name=\"t\" OID=\"1.2.N.4\"/>");
    auto withoutN = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(noN.get()));
    EXPECT_EQ(withoutN->GetN(), nullptr);
    // GetOid gives an empty string without an N value and leaves the counter alone. GetNextOid
    // does not need N and goes on from the counter.
    EXPECT_EQ(withoutN->GetOid(), L"");
    EXPECT_EQ(withoutN->GetOid(), L"");
    EXPECT_EQ(withoutN->GetNextOid(), L"1.2.0.4") << "the counter starts at 0 and was not moved";

    Element noLetter(L"<GetDataItems Name=\"t\" OID=\"1.2.n.4\" N=\"1\"/>");
    auto lower = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(noLetter.get()));
    EXPECT_EQ(lower->GetOid(), L"") << "only a capital N is replaced";
    EXPECT_EQ(lower->GetNextOid(), L"");

    Element noOid(L"<GetDataItems Name=\"t\" N=\"1\"/>");
    auto without = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(noOid.get()));
    EXPECT_EQ(without->GetOid(), L"");

    auto fresh = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec());
    // Text turns null into "<NULL>", so this comparison tells an empty N from a missing one.
    EXPECT_EQ(Text(fresh->GetN()), L"") << "present and empty";
    // The last argument is N. This factory does not load it into the counter, so a caller has to
    // call ResetNCounter before the first GetOid to start at 5; an item read from an element
    // starts at its N without that call.
    auto made = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(L"m", L"9.N.N", nullptr, false, nullptr, 0,
                                                                   nullptr, true, 1, L"5"));
    EXPECT_EQ(made->GetOid(), L"9.0.N") << "values start the counter at 0; only the first N is replaced";
    made->ResetNCounter();
    EXPECT_EQ(made->GetOid(), L"9.5.N");
}

TEST_F(ItemSpec, IppItemKeepsAJobUriOnlyWithACommand)
{
    // The second argument is the command. When it is null the job URI is dropped, even though one
    // is passed.
    auto none = Own(
        IPPDataItemSpec::CreateIPPDataItemSpec(L"s", nullptr, true, nullptr, L"ipp://h/job/1", 0, nullptr));
    EXPECT_EQ(none->GetCommand(), nullptr);
    EXPECT_EQ(none->GetJobUri(), nullptr);

    auto job = Own(IPPDataItemSpec::CreateIPPDataItemSpec(L"s", L"Get-Job-Attributes", true, nullptr,
                                                          L"ipp://h/job/1", 0, nullptr));
    EXPECT_EQ(Text(job->GetCommand()), L"Get-Job-Attributes");
    EXPECT_EQ(Text(job->GetJobUri()), L"ipp://h/job/1");

    Element element(
        L"<IPPParams Name=\"p\" Command=\"c\" JobURI=\"j\" ResourceURI=\"/ipp/print\" Charset=\"utf-8\" "
        L"Lang=\"en\" OverrideCache=\"o\"/>");
    auto params = Own(IPPDataItemSpec::CreateIPPDataItemSpec(element.get()));
    EXPECT_EQ(Text(params->GetCommand()), L"c");
    EXPECT_EQ(Text(params->GetJobUri()), L"j");
    EXPECT_EQ(Text(params->GetResourceUri()), L"/ipp/print");
    EXPECT_EQ(Text(params->GetCharSet()), L"utf-8");
    EXPECT_EQ(Text(params->GetLang()), L"en");
    EXPECT_EQ(Text(params->GetOverrideCache()), L"o");
    // The item's own GetOverrideCache hides the one of KlxDataItem, so the pointer's type decides
    // the answer: "o" above, null here.
    EXPECT_EQ(static_cast<KlxDataItem*>(params.get())->GetOverrideCache(), nullptr);
}

TEST_F(ItemSpec, StaticItemHasItsTextAndNoRules)
{
    // The Conversion child would map "v" to "mapped". A static item does not apply it, so
    // ConvertValue gives back the value unchanged.
    Element element(L"<StaticDataItem Name=\"S\" Prefix=\"P\" LifeSpan=\"5\">v<Conversion Equals=\"v\" "
                    L"Value=\"mapped\"/></StaticDataItem>");
    auto item = Own(StaticDataItemSpec::CreateStaticDataItemSpec(element.get()));
    EXPECT_EQ(Text(item->GetName()), L"S");
    EXPECT_EQ(Text(item->GetPrefix()), L"P");
    EXPECT_EQ(Text(item->GetStaticDataItemValue()), L"v");
    auto value = Str(L"v");
    Win32::Variant result;
    *result.Put() = item->ConvertValue(*value.Get());
    EXPECT_STREQ(result->bstrVal, L"v");

    auto made = Own(StaticDataItemSpec::CreateStaticDataItemSpec(L"S", L"fixed", nullptr));
    EXPECT_EQ(Text(made->GetStaticDataItemValue()), L"fixed");
    EXPECT_EQ(made->GetPrefix(), nullptr);
}

TEST_F(ItemSpec, UnreadableNodesGiveEmptyItems)
{
    // The comment and the processing instruction hold text that looks like attributes, but neither
    // node is an element, so no name may be read from them.
    Element withComment(L"<r><!--DataItem Name=\"x\"--><?DataItem Name=\"y\"?></r>");
    Win32::ComPtr<IXMLDOMNode> comment, pi;
    ASSERT_EQ(withComment.node->get_firstChild(comment.Put()), S_OK);
    ASSERT_EQ(comment->get_nextSibling(pi.Put()), S_OK);
    // The cast gives null the same type as the other two pointers, which the braced list needs for
    // its element type to be deduced.
    for (IXMLDOMNode* node : {static_cast<IXMLDOMNode*>(nullptr), comment.Get(), pi.Get()}) {
        auto xml = Own(XMLDataItemSpec::CreateXMLDataItem(node));
        EXPECT_EQ(xml->GetName(), nullptr);
        EXPECT_EQ(xml->GetUri(), nullptr);
        auto tmpl = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(node));
        EXPECT_EQ(tmpl->GetN(), nullptr);
        EXPECT_EQ(tmpl->GetOid(), L"");
        auto ipp = Own(IPPDataItemSpec::CreateIPPDataItemSpec(node));
        EXPECT_EQ(ipp->GetCommand(), nullptr);
        auto next = Own(NextOIDDataItemSpec::CreateNextOidDataItemSpec(node));
        EXPECT_EQ(next->Count(), 0);
    }
    auto item = Own(StaticDataItemSpec::CreateStaticDataItemSpec(nullptr));
    EXPECT_EQ(item->GetStaticDataItemValue(), nullptr);
}

TEST_F(ItemSpec, CopiesAreDeep)
{
    // The element is a plain DataItem; the template factory reads its attributes without looking
    // at the element's name.
    Element element(L"<DataItem Name=\"n\" Prefix=\"p\" OID=\"1.N\" N=\"2\" GroupID=\"g\" Type=\"t\">"
                    L"<Conversion Equals=\"1\" Value=\"one\"/></DataItem>");
    auto original = Own(OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(element.get()));
    // Uses up number 2, so the counter stands at 3 when the copy is made.
    EXPECT_EQ(original->GetOid(), L"1.2");
    auto copy = std::make_unique<OIDGetDataItemsSpec>(*original);
    EXPECT_NE(copy->GetName(), original->GetName());
    EXPECT_NE(copy->GetN(), original->GetN());
    // The original goes first, so a buffer shared with the copy would be dangling in the checks
    // below.
    original.reset();
    EXPECT_EQ(Text(copy->GetName()), L"n");
    EXPECT_EQ(Text(copy->GetPrefix()), L"p");
    EXPECT_EQ(Text(copy->GetGroup()), L"g");
    EXPECT_EQ(Text(copy->GetType()), L"t");
    EXPECT_EQ(copy->GetOid(), L"1.3") << "the running number is copied";
    // The conversion rules are copied as well: the integer 1 matches Equals "1" and becomes "one".
    auto one = I4(1);
    Win32::Variant result;
    *result.Put() = copy->ConvertValue(*one.Get());
    EXPECT_STREQ(result->bstrVal, L"one");

    auto ippA = Own(IPPDataItemSpec::CreateIPPDataItemSpec(L"a", L"cmd", false, L"pa", L"job", 1, L"ta"));
    auto ippB =
        Own(IPPDataItemSpec::CreateIPPDataItemSpec(L"b", nullptr, true, nullptr, nullptr, 2, nullptr));
    *ippB = *ippA;
    ippA.reset();
    EXPECT_EQ(Text(ippB->GetName()), L"a");
    EXPECT_EQ(Text(ippB->GetCommand()), L"cmd");
    EXPECT_EQ(Text(ippB->GetJobUri()), L"job");
    EXPECT_EQ(Text(ippB->GetPrefix()), L"pa");
    EXPECT_EQ(ippB->GetLifespan(), 1u);
    // Assigning an item to itself must not release its texts before they are copied.
    auto& self = *ippB;
    *ippB = self;
    EXPECT_EQ(Text(ippB->GetCommand()), L"cmd");

    StaticDataItemSpec s1(L"s", L"v", nullptr);
    StaticDataItemSpec s2;
    s2 = s1;
    // Both items are destroyed at the end of the test; a shared buffer would be released twice.
    EXPECT_NE(s2.GetStaticDataItemValue(), s1.GetStaticDataItemValue());
    EXPECT_EQ(Text(s2.GetStaticDataItemValue()), L"v");
}

TEST_F(ItemSpec, InitializeClearsTheFieldsOfTheItemsOwnClass)
{
    auto item = Own(XMLDataItemSpec::CreateXMLDataItem(L"n", L"u", L"x", L"p", true, 5, L"t"));
    // Clears only the fields that XMLDataItemSpec itself adds. The base fields need the qualified
    // calls below, so resetting a whole item takes one call per class.
    item->Initialize();
    EXPECT_EQ(item->GetUri(), nullptr);
    EXPECT_EQ(item->GetXPath(), nullptr);
    EXPECT_EQ(Text(item->GetName()), L"n");
    item->KlxDataItem::Initialize();
    EXPECT_EQ(item->GetName(), nullptr);
    EXPECT_EQ(item->GetPrefix(), nullptr);
    item->DataItemSpec::Initialize();
    EXPECT_EQ(item->GetType(), nullptr);
    EXPECT_EQ(item->GetLifespan(), 0u);
    EXPECT_FALSE(item->IsTransient());
}
