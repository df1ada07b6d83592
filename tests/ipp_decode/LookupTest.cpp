// Looking attributes up in the value map: joined texts, byte arrays, and members by dotted names.
#include "IppBytes.h"
#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"
#include <gtest/gtest.h>

using namespace IppBytes;

namespace {

class Lookup : public testing::Test
{
protected:
    void SetUp() override
    {
        const Bytes values =
            Value(kKeyword, "sides-supported", "one-sided") + More(kKeyword, "two-sided-long-edge") +
            More(kKeyword, "two-sided-short-edge") + MediaColDefault() +
            Value(kOctetString, "printer-strings", "key1=one;key2=two") +
            Value(kText, "printer-location", "") + Begin("media-col-ready") + Member("media-type") +
            Value(kKeyword, "", "stationery") + Member("type") + Value(kKeyword, "", "glossy") + EndCol() +
            Value(kResolution, "printer-resolution-supported", U32(300) + U32(300) + "\x03") +
            More(kResolution, U32(600) + U32(600) + "\x03") + Value(kKeyword, ".hidden", "dot");
        ASSERT_EQ(Decode(ops, Reply(values)), S_OK);
    }

    // The lookup's answer as text, "<empty>" for VT_EMPTY, "<false>" when it answers false.
    std::wstring Look(const wchar_t* name)
    {
        Win32::Bstr bstr(name);
        Win32::Variant value;
        if (!ops.GetValueFromIPPMap(bstr.Get(), value.Get())) {
            return L"<false>";
        }
        if (value->vt == VT_EMPTY) {
            return L"<empty>";
        }
        if (value->vt == (VT_ARRAY | VT_UI1)) {
            return L"<bytes " + std::to_wstring(ArrayBytes(*value.Get()).size()) + L">";
        }
        return Text(*value.Get());
    }

    Kaltrix::IPPOperations ops{nullptr};
};

TEST_F(Lookup, AnswersNamesAndMemberPaths)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* answer;
    } cases[] = {
        {L"sides-supported", L"one-sided,two-sided-long-edge,two-sided-short-edge"},
        {L"media-col-default", L"COL1,media-size,x-dimension,100,y-dimension,200,media-type,stationery"},
        {L"media-col-default.media-size.x-dimension", L"100"},
        {L"media-col-default.media-size.y-dimension", L"200"},
        {L"media-col-default.media-type", L"stationery"},
        {L"media-col-default.media-size", L"x-dimension"},
        {L"media-col-default.media-color", L"<false>"},
        {L"media-col-default.media-size.z-dimension", L"<false>"},
        {L"printer-strings", L"key1,one,key2,two"},
        {L"printer-strings.key2", L"two"},
        {L"printer-strings.key1", L"one"},
        {L"printer-info", L"<empty>"},
        {L"printer-info.media-size.x-dimension", L"<empty>"},
        {L"sides-supported,printer-location", L"<empty>"},
        {L".hidden", L"dot"},
        {L"", L"<empty>"},
        // Texts and byte arrays alike: the joined text is empty for resolutions.
        {L"printer-resolution-supported", L"<bytes 18>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Look(c.name), c.answer) << c.name;
    }
}

TEST_F(Lookup, JoinedValuesKeepTheMarkersOfLaterSets)
{
    Kaltrix::IPPOperations two(nullptr);
    ASSERT_EQ(Decode(two, Reply(Begin("media-col-ready") + Member("media-type") +
                                Value(kKeyword, "", "plain") + EndCol() + Begin() + Member("media-type") +
                                Value(kKeyword, "", "glossy") + EndCol())),
              S_OK);
    Win32::Bstr name(L"media-col-ready");
    Win32::Variant value;
    ASSERT_TRUE(two.GetValueFromIPPMap(name.Get(), value.Get()));
    EXPECT_EQ(Text(*value.Get()), L"COL1,media-type,plain,IPP_Set_Start,COL2,media-type,glossy,IPP_Set_End");
}

TEST_F(Lookup, AnEmptyTextReadsAsAnEmptyText)
{
    Win32::Bstr name(L"printer-location");
    Win32::Variant value;
    ASSERT_TRUE(ops.GetValueFromIPPMap(name.Get(), value.Get()));
    ASSERT_EQ(value->vt, VT_BSTR);
    EXPECT_EQ(SysStringLen(value->bstrVal), 0u);
}

TEST_F(Lookup, ALeafMatchesAWholeEntryNotPartOfAnother)
{
    EXPECT_EQ(Look(L"media-col-ready.type"), L"glossy");
    EXPECT_EQ(Look(L"media-col-ready.media-type"), L"stationery");
}

TEST_F(Lookup, ByteArraysAreCopiedSoASecondLookupFindsThemToo)
{
    const Bytes both = U32(300) + U32(300) + "\x03" + U32(600) + U32(600) + "\x03";
    for (int round = 0; round < 2; ++round) {
        Win32::Bstr name(L"printer-resolution-supported");
        Win32::Variant value;
        ASSERT_TRUE(ops.GetValueFromIPPMap(name.Get(), value.Get()));
        EXPECT_EQ(ArrayBytes(*value.Get()), both) << round;
    }
    EXPECT_EQ(Entries(ops, "printer-resolution-supported"),
              (std::vector<std::wstring>{L"<bytes 9>", L"<bytes 9>"}));
}

// A member whose value the map does not keep (out-of-band, dateTime) is not there to be asked for:
// each reply answers every question as the same reply without that member does.
TEST(SkippedMembers, AMemberWithASkippedValueAnswersAsAnAbsentMemberDoes)
{
    const Bytes noValue = Value(kNoValue, "", "");
    const Bytes dateTime = Value(kDateTime, "", Bytes("\x07\xE5\x01\x02\x03\x04\x05\x00+\x01\x00", 11));
    const Bytes unknown = Value(kUnknown, "", "");
    const Bytes rest = Member("contact-name") + Value(kName, "", "Desk");
    const struct
    {
        const char* what;
        Bytes with;
        Bytes without;
    } cases[] = {
        {"no-value before a member", Member("contact-uri") + noValue + rest, rest},
        {"dateTime before a member", Member("contact-uri") + dateTime + rest, rest},
        {"unknown as the last member", rest + Member("contact-uri") + unknown, rest},
        {"two skipped values", Member("contact-uri") + noValue + More(kUnknown, "") + rest, rest},
    };
    const wchar_t* names[] = {L"printer-contact-col", L"printer-contact-col.contact-uri",
                              L"printer-contact-col.contact-name"};
    for (const auto& c : cases) {
        Kaltrix::IPPOperations with(nullptr), without(nullptr);
        ASSERT_EQ(Decode(with, Reply(Begin("printer-contact-col") + c.with + EndCol())), S_OK) << c.what;
        ASSERT_EQ(Decode(without, Reply(Begin("printer-contact-col") + c.without + EndCol())), S_OK)
            << c.what;
        EXPECT_EQ(Entries(with, "printer-contact-col"), Entries(without, "printer-contact-col")) << c.what;
        for (const wchar_t* name : names) {
            Win32::Bstr asked(name);
            Win32::Variant a, b;
            const bool foundWith = with.GetValueFromIPPMap(asked.Get(), a.Get());
            EXPECT_EQ(foundWith, without.GetValueFromIPPMap(asked.Get(), b.Get())) << c.what;
            if (foundWith) {
                EXPECT_EQ(Text(*a.Get()), Text(*b.Get())) << c.what;
            }
        }
        Win32::Variant a;
        EXPECT_FALSE(with.collectionBuilder->GetValueByPath("printer-contact-col.contact-uri", a.Get()));
        // The end tag's answer for a member path refuses the reply, as it does for an absent member.
        Kaltrix::IPPOperations asking(nullptr);
        asking.SetAttributeName("printer-contact-col.contact-uri");
        EXPECT_EQ(Decode(asking, Reply(Begin("printer-contact-col") + c.with + EndCol()), a.Get()), E_FAIL)
            << c.what;
    }
}

TEST_F(Lookup, ANullNameOrValueAnswersTrueWithNothing)
{
    Win32::Variant value;
    EXPECT_TRUE(ops.GetValueFromIPPMap(nullptr, value.Get()));
    Win32::Bstr name(L"sides-supported");
    EXPECT_TRUE(ops.GetValueFromIPPMap(name.Get(), nullptr));
    EXPECT_EQ(value->vt, VT_EMPTY);
}

TEST_F(Lookup, AVeryLongNameIsAnsweredWithoutHarm)
{
    std::wstring name = L"media-col-default";
    for (int i = 0; i < 20000; ++i) {
        name += L".media-size";
    }
    EXPECT_EQ(Look(name.c_str()), L"x-dimension");
    name = L"media-col-default." + std::wstring(200000, L'x');
    EXPECT_EQ(Look(name.c_str()), L"<false>");
}

TEST_F(Lookup, GetAllAttributesCopiesEveryEntryInNameOrderAndLeavesTheMap)
{
    Kaltrix::IPPOperations three(nullptr);
    ASSERT_EQ(Decode(three, Header(0) + Value(kKeyword, "sides-supported", "one-sided") +
                                More(kKeyword, "two-sided-long-edge") +
                                More(kKeyword, "two-sided-short-edge")),
              S_OK);
    Kaltrix::IPPAttributeMap all;
    all.emplace("stale", Win32::Variant());
    ASSERT_EQ(three.GetAllAttributes(&all), S_OK);
    std::vector<std::pair<std::string, std::wstring>> seen;
    for (const auto& [name, value] : all) {
        seen.emplace_back(name, Text(*value.Get()));
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::string, std::wstring>>{{"sides-supported", L"one-sided"},
                                                                 {"sides-supported", L"two-sided-long-edge"},
                                                                 {"sides-supported", L"two-sided-short-edge"},
                                                                 {"status-code", L"0"}}));
    EXPECT_EQ(three.responseValues.Size(), 4u);

    Kaltrix::IPPAttributeMap copy;
    ASSERT_EQ(ops.GetAllAttributes(&copy), S_OK);
    EXPECT_EQ(copy.size(), ops.responseValues.Size());
    EXPECT_EQ(ArrayBytes(*copy.find("printer-resolution-supported")->second.Get()).size(), 9u);
}

TEST_F(Lookup, AppendByteArrayJoinsTwoArrays)
{
    Kaltrix::IPPOperations two(nullptr);
    ASSERT_EQ(Decode(two, Reply(Value(kRange, "a", U32(1) + U32(2)) + Value(kRange, "b", U32(3) + U32(4)))),
              S_OK);
    Win32::Variant target = two.responseValues.First("a")->ToVariant();
    Win32::Variant addition = two.responseValues.First("b")->ToVariant();
    Kaltrix::IPPOperations::AppendByteArray(target.Get(), addition.Get());
    EXPECT_EQ(ArrayBytes(*target.Get()), U32(1) + U32(2) + U32(3) + U32(4));
    EXPECT_EQ(ArrayBytes(*addition.Get()), U32(3) + U32(4));
}

} // namespace
