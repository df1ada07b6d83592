// The two sequence walks: a GetDataItems item walks an OID template, a NextDataItem item walks the
// device with get-next. Each row names one item 'S' (template) or 'W' (get-next) and one request.
#include "MapperTest.h"
#include <functional>

using namespace OidTest;
using FakeHost::FakeDevice;

namespace {

constexpr HRESULT kDeviceError = static_cast<HRESULT>(0x800A0005L);
constexpr HRESULT kEndOfView = static_cast<HRESULT>(0x800A0006L);

struct WalkCase
{
    const char* name;
    const wchar_t* item; // the item element inside <OIDDataMap>
    const wchar_t* key;
    HRESULT result;
    const wchar_t* value;
    std::vector<std::wstring> calls;
    std::vector<std::pair<std::wstring, std::wstring>> stored; // key and value map answer, "-" for none
    std::function<void(FakeDevice&)> script = {};
};

// Template rows read 1.7.1 to 1.7.4 ("a" to "d"); 1.7.5 does not exist. Get-next rows walk the
// table 1.8.1.1 "a", 1.8.1.2 "b", then past its end 1.8.2.1 (5), then 1.8.3, which fails.
class WalkDevice : public MapperTest
{
protected:
    WalkDevice()
    {
        for (const auto& [oid, text] : {std::pair{L"1.7.1", L"a"},
                                        {L"1.7.2", L"b"},
                                        {L"1.7.3", L"c"},
                                        {L"1.7.4", L"d"},
                                        {L"1.8.1.1", L"a"},
                                        {L"1.8.1.2", L"b"}}) {
            device_.SetOidText(oid, text);
        }
        device_.SetOidInt(L"1.8.2.1", 5);
        device_.SetOidInt(L"1.8.3", 0);
        device_.FailOid(L"1.8.3", kEndOfView);
    }
};

class WalkTest : public WalkDevice, public testing::WithParamInterface<WalkCase>
{};

TEST_P(WalkTest, Walk)
{
    const WalkCase& c = GetParam();
    if (c.script) {
        c.script(device_);
    }
    Open(std::wstring(L"<OIDDataMap>") + c.item + L"</OIDDataMap>");
    EXPECT_EQ(Read(c.key), std::make_pair(c.result, std::wstring(c.value)));
    EXPECT_EQ(NewCalls(), c.calls);
    for (const auto& [key, value] : c.stored) {
        EXPECT_EQ(Stored(key.c_str()), value) << "stored under " << testing::PrintToString(key);
    }
}

const std::vector<std::wstring> kFourTemplateReads = {L"get 1.7.1", L"get 1.7.2", L"get 1.7.3", L"get 1.7.4"};

const WalkCase kTemplateCases[] = {
    {"CountThreeReadsFourElementsAndDeliversTheMarker",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/>",
     L"S",
     S_OK,
     L"BSTR:S.###",
     kFourTemplateReads,
     {{L"S", L"BSTR:S.###"}, {L"S.000", L"BSTR:a"}, {L"S.003", L"BSTR:d"}, {L"S.004", L"-"}}},
    {"CountThreeDeliversIndexThree",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/>",
     L"S.3",
     S_OK,
     L"BSTR:d",
     kFourTemplateReads,
     {{L"S.001", L"BSTR:b"}}},
    {"AnIndexAboveCountFailsAfterMarkerAndElementZero",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/>",
     L"S.4",
     E_FAIL,
     L"EMPTY",
     {L"get 1.7.1"},
     {{L"S", L"BSTR:S.###"}, {L"S.000", L"BSTR:a"}, {L"S.001", L"-"}}},
    {"ElementsAreConvertedAndKeptUnderThePrefix",
     L"<GetDataItems Name='S' Prefix='P' OID='1.7.N' N='2' Count='1'><Conversion Equals='c' Value='C'/>"
     L"</GetDataItems>",
     L"P:S.1",
     S_OK,
     L"BSTR:C",
     {L"get 1.7.2", L"get 1.7.3"},
     {{L"P:S", L"BSTR:P:S.###"}, {L"P:S.000", L"BSTR:b"}, {L"P:S.001", L"BSTR:C"}}},
    {"CountZeroReadsElementZeroOnly",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='0'/>",
     L"S.0",
     S_OK,
     L"BSTR:a",
     {L"get 1.7.1"},
     {{L"S.000", L"BSTR:a"}}},
    {"ATransientItemStopsAtItsIndexAndKeepsNothingUnconverted",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3' Transient='true'><Conversion Equals='c' Value='C'/>"
     L"</GetDataItems>",
     L"S.2",
     S_OK,
     L"BSTR:c",
     {L"get 1.7.1", L"get 1.7.2", L"get 1.7.3"},
     {{L"S", L"-"}, {L"S.000", L"-"}, {L"S.002", L"-"}}},
    {"SequenceMinusOneAsksForTheMarker",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/>",
     L"S.-1",
     S_OK,
     L"BSTR:S.###",
     kFourTemplateReads,
     {{L"S.003", L"BSTR:d"}}},
    {"AnIndexBelowMinusOneFailsBeforeAnyRead",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/>",
     L"S.-2",
     E_FAIL,
     L"EMPTY",
     {},
     {{L"S", L"-"}, {L"S.000", L"-"}}},
    {"ASequenceWithoutDigitsAsksForElementZero",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/>",
     L"S.x",
     S_OK,
     L"BSTR:a",
     kFourTemplateReads,
     {}},
    {"ATemplateWithoutNFails",
     L"<GetDataItems Name='S' OID='1.7.1' N='1' Count='3'/>",
     L"S",
     E_FAIL,
     L"EMPTY",
     {},
     {{L"S", L"-"}}},
    {"AnItemWithoutNAttributeFails",
     L"<GetDataItems Name='S' OID='1.7.N' Count='3'/>",
     L"S",
     E_FAIL,
     L"EMPTY",
     {},
     {{L"S", L"-"}}},
    {"UntilEndReadsUpToTheFirstFailedRead",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' UntilEnd='true'/>",
     L"S.3",
     S_OK,
     L"BSTR:d",
     {L"get 1.7.1", L"get 1.7.2", L"get 1.7.3", L"get 1.7.4", L"get 1.7.5"},
     {{L"S.003", L"BSTR:d"}, {L"S.004", L"-"}}},
    {"UntilEndFailsForAnIndexPastTheEndAndKeepsWhatItRead",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' UntilEnd='true'/>",
     L"S.4",
     E_FAIL,
     L"EMPTY",
     {L"get 1.7.1", L"get 1.7.2", L"get 1.7.3", L"get 1.7.4", L"get 1.7.5"},
     {{L"S.003", L"BSTR:d"}}},
    {"AFailedReadOfTheRequestedElementIsTheResult",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/>",
     L"S.1",
     kDeviceError,
     L"EMPTY",
     kFourTemplateReads,
     {{L"S.000", L"BSTR:a"}, {L"S.001", L"-"}, {L"S.002", L"BSTR:c"}},
     [](FakeDevice& d) { d.FailOid(L"1.7.2", kDeviceError); }},
    {"AFailedReadOfElementZeroKeepsAndDeliversNothing",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='2'/>",
     L"S.0",
     kDeviceError,
     L"EMPTY",
     {L"get 1.7.1", L"get 1.7.2", L"get 1.7.3"},
     {{L"S.000", L"-"}, {L"S.001", L"BSTR:b"}},
     [](FakeDevice& d) { d.FailOid(L"1.7.1", kDeviceError); }},
    {"ACountWalkEndsWithTheResultOfItsLastReadAndNoValue",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/>",
     L"S",
     kDeviceError,
     L"EMPTY",
     kFourTemplateReads,
     {{L"S.002", L"BSTR:c"}, {L"S.003", L"-"}},
     [](FakeDevice& d) { d.FailOid(L"1.7.4", kDeviceError); }},
    {"ATransientWalkUntilEndEndedByInvalidArgumentSucceeds",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' UntilEnd='true' Transient='true'/>",
     L"S",
     S_OK,
     L"BSTR:S.###",
     {L"get 1.7.1", L"get 1.7.2", L"get 1.7.3"},
     {{L"S", L"-"}},
     [](FakeDevice& d) {
         d.FailOid(L"1.7.1", kDeviceError);
         d.FailOid(L"1.7.3", E_INVALIDARG);
     }},
    {"ATransientWalkUntilEndOtherwiseAnswersWithElementZerosReadAndNoValue",
     L"<GetDataItems Name='S' OID='1.7.N' N='1' UntilEnd='true' Transient='true'/>",
     L"S",
     kDeviceError,
     L"EMPTY",
     {L"get 1.7.1", L"get 1.7.2", L"get 1.7.3"},
     {{L"S", L"-"}},
     [](FakeDevice& d) {
         d.FailOid(L"1.7.1", kDeviceError);
         d.FailOid(L"1.7.3", E_ACCESSDENIED);
     }},
};

const WalkCase kNextCases[] = {
    {"CountTwoFollowsTheDevicePastTheEndOfTheTable",
     L"<NextDataItem Name='W' OID='1.8.1.1' Count='2'/>",
     L"W",
     S_OK,
     L"BSTR:W.###",
     {L"get 1.8.1.1", L"next 1.8.1.1", L"next 1.8.1.2"},
     {{L"W.000", L"BSTR:a"}, {L"W.001", L"BSTR:b"}, {L"W.002", L"I4:5"}, {L"W.003", L"-"}}},
    {"UntilEndAnswersWithTheReadThatEndedItAndNoValue",
     L"<NextDataItem Name='W' OID='1.8.1.1' UntilEnd='true'/>",
     L"W.1",
     kEndOfView,
     L"EMPTY",
     {L"get 1.8.1.1", L"next 1.8.1.1", L"next 1.8.1.2", L"next 1.8.2.1"},
     {{L"W.002", L"I4:5"}, {L"W.003", L"-"}}},
    {"UntilEndFailsForAnIndexPastTheEnd",
     L"<NextDataItem Name='W' OID='1.8.1.1' UntilEnd='true'/>",
     L"W.3",
     E_FAIL,
     L"EMPTY",
     {L"get 1.8.1.1", L"next 1.8.1.1", L"next 1.8.1.2", L"next 1.8.2.1"},
     {{L"W.002", L"I4:5"}}},
    {"AnEqualNextOidEndsTheWalk",
     L"<NextDataItem Name='W' OID='1.8.1.1' UntilEnd='true'/>",
     L"W",
     S_OK,
     L"BSTR:W.###",
     {L"get 1.8.1.1", L"next 1.8.1.1", L"next 1.8.1.2"},
     {{L"W.001", L"BSTR:b"}, {L"W.002", L"-"}},
     [](FakeDevice& d) { d.SetNextOf(L"1.8.1.2", L"1.8.1.2"); }},
    {"AnOidSeenBeforeEndsTheWalk",
     L"<NextDataItem Name='W' OID='1.8.1.1' UntilEnd='true'/>",
     L"W",
     S_OK,
     L"BSTR:W.###",
     {L"get 1.8.1.1", L"next 1.8.1.1", L"next 1.8.1.2", L"next 1.8.2.1"},
     {{L"W.002", L"I4:5"}, {L"W.003", L"-"}},
     [](FakeDevice& d) { d.SetNextOf(L"1.8.2.1", L"1.8.1.2"); }},
    {"AnUnreadableFirstOidKeepsNothingAndTheWalkGoesOn",
     L"<NextDataItem Name='W' OID='1.8.1' Count='2'/>",
     L"W.0",
     E_FAIL,
     L"EMPTY",
     {L"get 1.8.1", L"next 1.8.1", L"next 1.8.1.1"},
     {{L"W.000", L"-"}, {L"W.001", L"BSTR:a"}, {L"W.002", L"BSTR:b"}}},
    {"AFailedGetNextEndsACountWalkWithNoValue",
     L"<NextDataItem Name='W' OID='1.8.1.1' Count='3'/>",
     L"W",
     kDeviceError,
     L"EMPTY",
     {L"get 1.8.1.1", L"next 1.8.1.1"},
     {{L"W.000", L"BSTR:a"}, {L"W.001", L"-"}},
     [](FakeDevice& d) { d.FailOid(L"1.8.1.2", kDeviceError); }},
    {"ATransientItemStopsAtItsIndex",
     L"<NextDataItem Name='W' OID='1.8.1.1' Count='3' Transient='true'/>",
     L"W.1",
     S_OK,
     L"BSTR:b",
     {L"get 1.8.1.1", L"next 1.8.1.1"},
     {{L"W", L"-"}, {L"W.001", L"-"}}},
    {"AnItemWithoutOidFails",
     L"<NextDataItem Name='W' Count='3'/>",
     L"W",
     E_FAIL,
     L"EMPTY",
     {},
     {{L"W", L"-"}}},
};

std::string RowName(const testing::TestParamInfo<WalkCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Template, WalkTest, testing::ValuesIn(kTemplateCases), RowName);
INSTANTIATE_TEST_SUITE_P(GetNext, WalkTest, testing::ValuesIn(kNextCases), RowName);

using WalkRepeatTest = WalkDevice;

TEST_F(WalkRepeatTest, ALaterRequestIsAnsweredFromTheValueMap)
{
    Open(L"<OIDDataMap><GetDataItems Name='S' OID='1.7.N' N='1' Count='3'/></OIDDataMap>");
    EXPECT_EQ(Read(L"S"), std::make_pair(S_OK, std::wstring(L"BSTR:S.###")));
    EXPECT_EQ(NewCalls(), kFourTemplateReads);
    EXPECT_EQ(Read(L"S"), std::make_pair(S_OK, std::wstring(L"BSTR:S.###")));
    EXPECT_EQ(Read(L"S.002"), std::make_pair(S_OK, std::wstring(L"BSTR:c")));
    EXPECT_TRUE(NewCalls().empty());
}

TEST_F(WalkRepeatTest, EveryTemplateWalkStartsAgainAtN)
{
    Open(L"<OIDDataMap><GetDataItems Name='S' OID='1.7.N' N='2' Count='1' Transient='true'/></OIDDataMap>");
    EXPECT_EQ(Read(L"S.1"), std::make_pair(S_OK, std::wstring(L"BSTR:c")));
    EXPECT_EQ(Read(L"S.1"), std::make_pair(S_OK, std::wstring(L"BSTR:c")));
    EXPECT_EQ(NewCalls(),
              (std::vector<std::wstring>{L"get 1.7.2", L"get 1.7.3", L"get 1.7.2", L"get 1.7.3"}));
}

// The buffer for a next OID holds the item's OID and 5 more characters, and grows by 4 a step; a
// host that answers E_OUTOFMEMORY is asked again with 2 more, five times at most.
TEST_F(WalkRepeatTest, NextOidBuffersGrowAndAreRetriedWhenTooSmall)
{
    device_.SetNextTooSmallResult(E_OUTOFMEMORY);
    device_.SetOidText(L"2.4.1.1.1.1.1.1.1", L"fits");  // 14 characters longer than 2.4
    device_.SetOidText(L"2.5.1.1.1.1.1.11.1", L"long"); // 15 characters longer than 2.5
    Open(L"<OIDDataMap>"
         L"<NextDataItem Name='Steps' OID='1.8.1.1' Count='2'/>"
         L"<NextDataItem Name='Fits' OID='2.4' Count='1'/>"
         L"<NextDataItem Name='Long' OID='2.5' Count='1'/>"
         L"</OIDDataMap>");
    auto sizesOfNextCalls = [this] {
        std::vector<DWORD> sizes;
        for (const auto& call : device_.MibCalls()) {
            if (call.op == L"next") {
                sizes.push_back(call.nextOidSize);
            }
        }
        return sizes;
    };
    EXPECT_EQ(Read(L"Steps.2"), std::make_pair(S_OK, std::wstring(L"I4:5")));
    EXPECT_EQ(sizesOfNextCalls(), (std::vector<DWORD>{12, 16}));

    EXPECT_EQ(Read(L"Fits.1"), std::make_pair(S_OK, std::wstring(L"BSTR:fits")));
    EXPECT_EQ(sizesOfNextCalls(), (std::vector<DWORD>{12, 16, 8, 10, 12, 14, 16, 18}));

    EXPECT_EQ(Read(L"Long.1"), std::make_pair(E_OUTOFMEMORY, std::wstring(L"EMPTY")));
    EXPECT_EQ(sizesOfNextCalls(), (std::vector<DWORD>{12, 16, 8, 10, 12, 14, 16, 18, 8, 10, 12, 14, 16, 18}));
}

// The number after an OID's last '.'.
long LastArc(const std::wstring& oid)
{
    return std::stol(oid.substr(oid.rfind(L'.') + 1));
}

// A device that answers every OID with its last arc, and whose get-next never comes back to an OID,
// would keep a walk until the end going for ever: it ends after 65,536 elements (indexes 0 to
// 65535) as if the device had answered no more.
TEST_F(WalkRepeatTest, AWalkUntilTheEndOnADeviceThatAnswersEveryOidEndsAfter65536Elements)
{
    device_.AnswerOids(
        [](const std::wstring& oid, VARIANT* value) {
            value->vt = VT_I4;
            value->lVal = LastArc(oid);
            return true;
        },
        [](const std::wstring& oid) {
            return oid.substr(0, oid.rfind(L'.') + 1) + std::to_wstring(LastArc(oid) + 1);
        });
    Open(L"<OIDDataMap>"
         L"<GetDataItems Name='S' OID='1.6.N' N='1' UntilEnd='true'/>"
         L"<NextDataItem Name='W' OID='1.9.0' UntilEnd='true'/>"
         L"</OIDDataMap>");

    EXPECT_EQ(Read(L"S"), std::make_pair(S_OK, std::wstring(L"BSTR:S.###")));
    const auto templateCalls = NewCalls();
    ASSERT_EQ(templateCalls.size(), 65536u);
    EXPECT_EQ(templateCalls.back(), L"get 1.6.65536");
    EXPECT_EQ(Stored(L"S.65535"), L"I4:65536");
    EXPECT_EQ(Stored(L"S.65536"), L"-");

    // An element past the bound is one that the walk never reads.
    EXPECT_EQ(Read(L"W.65536"), std::make_pair(E_FAIL, std::wstring(L"EMPTY")));
    const auto nextCalls = NewCalls();
    ASSERT_EQ(nextCalls.size(), 65536u);
    EXPECT_EQ(nextCalls.back(), L"next 1.9.65534");
    EXPECT_EQ(Stored(L"W.65535"), L"I4:65535");
    EXPECT_EQ(Stored(L"W.65536"), L"-");
}

} // namespace
