// The OID data collection: keys, single reads, group reads and what the value map keeps.
#include "MapperTest.h"

using namespace OidTest;

namespace {

constexpr HRESULT kDeviceError = static_cast<HRESULT>(0x800A0005L);

class OIDDataMapperTest : public MapperTest
{
protected:
    OIDDataMapperTest()
    {
        device_.SetOidInt(L"1.5.1", 3);
        device_.SetOidText(L"1.5.2", L"Tray");
        device_.SetOidInt(L"1.6.1", 7);
        device_.SetOidText(L"1.6.2", L"x");
        device_.SetOidInt(L"1.6.3", 9);
        device_.FailOid(L"1.9", kDeviceError);
    }
};

TEST_F(OIDDataMapperTest, APlainItemIsReadConvertedAndKeptUnderTheWholeKey)
{
    Open(L"<OIDDataMap>"
         L"<DataItem Name='Status' Prefix='P' OID='1.5.1'><Conversion Equals='3' Value='ready'/></DataItem>"
         L"</OIDDataMap>");
    EXPECT_EQ(Read(L"P:Status"), std::make_pair(S_OK, std::wstring(L"BSTR:ready")));
    EXPECT_EQ(NewCalls(), std::vector<std::wstring>{L"get 1.5.1"});
    EXPECT_EQ(Read(L"P:Status"), std::make_pair(S_OK, std::wstring(L"BSTR:ready")));
    EXPECT_TRUE(NewCalls().empty()) << "the second answer comes from the value map";

    // A sequence suffix on a plain item is ignored for the read and kept in the key.
    EXPECT_EQ(Read(L"P:Status.5"), std::make_pair(S_OK, std::wstring(L"BSTR:ready")));
    EXPECT_EQ(NewCalls(), std::vector<std::wstring>{L"get 1.5.1"});
    EXPECT_EQ(Stored(L"P:Status.5"), L"BSTR:ready");
    EXPECT_EQ(mapper_->GetDataMapName(), L"OIDDataMap");
}

TEST_F(OIDDataMapperTest, KeysThatNameNoReadableItemFail)
{
    Open(L"<OIDDataMap>"
         L"<DataItem Name='NoOid'/>"
         L"<DataItem Name='a.b' OID='1.5.1'/>"
         L"<StaticDataItem Name='Fixed'>v</StaticDataItem>"
         L"</OIDDataMap>");
    for (const wchar_t* key : {L"Missing", L"NoOid", L"a.b", L"Fixed", L"status", L""}) {
        SCOPED_TRACE(testing::Message() << std::string(key, key + wcslen(key)));
        EXPECT_EQ(Read(key), std::make_pair(E_FAIL, std::wstring(L"EMPTY")));
    }
    Win32::Variant v;
    EXPECT_EQ(collection_->GetValue(nullptr, v.Get(), 0), E_FAIL);
    EXPECT_EQ(collection_->GetValue(L"NoOid", nullptr, 0), E_FAIL);
    EXPECT_TRUE(NewCalls().empty());
}

TEST_F(OIDDataMapperTest, AFailedReadDeliversAndKeepsNothing)
{
    Open(L"<OIDDataMap>"
         L"<DataItem Name='Broken' OID='1.9'/>"
         L"<DataItem Name='Acked' OID='1.9;1.5.9'/>"
         L"</OIDDataMap>");
    EXPECT_EQ(Read(L"Broken"), std::make_pair(kDeviceError, std::wstring(L"EMPTY")));
    EXPECT_EQ(Stored(L"Broken"), L"-");
    // The set after the read succeeds, and the read's failure is still the answer.
    EXPECT_EQ(Read(L"Acked"), std::make_pair(kDeviceError, std::wstring(L"EMPTY")));
    EXPECT_EQ(Stored(L"Acked"), L"-");
    EXPECT_EQ(NewCalls(), (std::vector<std::wstring>{L"get 1.9", L"get 1.9", L"set 1.5.9"}));
}

TEST_F(OIDDataMapperTest, ATransientItemIsReadOnEveryRequest)
{
    Open(L"<OIDDataMap><DataItem Name='Live' OID='1.5.2' Transient='true'/></OIDDataMap>");
    EXPECT_EQ(Read(L"Live"), std::make_pair(S_OK, std::wstring(L"BSTR:Tray")));
    EXPECT_EQ(Read(L"Live"), std::make_pair(S_OK, std::wstring(L"BSTR:Tray")));
    EXPECT_EQ(NewCalls(), (std::vector<std::wstring>{L"get 1.5.2", L"get 1.5.2"}));
    EXPECT_EQ(Stored(L"Live"), L"-");
}

TEST_F(OIDDataMapperTest, AGroupIsReadInOneExchangeAndJoinedInNameOrder)
{
    // GroupID compares without regard to case; C belongs to another group.
    Open(L"<OIDDataMap>"
         L"<DataItem Name='B' OID='1.6.2' GroupID='g'/>"
         L"<DataItem Name='A' OID='1.6.1' GroupID='G' Transient='true'/>"
         L"<DataItem Name='C' OID='1.6.3' GroupID='other'/>"
         L"<DataItem Name='D' GroupID='g'/>"
         L"</OIDDataMap>");
    EXPECT_EQ(Read(L"B"), std::make_pair(S_OK, std::wstring(L"BSTR:7,x")));
    EXPECT_EQ(NewCalls(), std::vector<std::wstring>{L"multi 1.6.1,1.6.2"});
    EXPECT_EQ(Stored(L"B"), L"BSTR:7,x");
    EXPECT_EQ(Stored(L"A"), L"-") << "only the asking item is kept";

    // The asking item's own Transient flag decides whether the joined value is kept.
    EXPECT_EQ(Read(L"A"), std::make_pair(S_OK, std::wstring(L"BSTR:7,x")));
    EXPECT_EQ(Stored(L"A"), L"-");
    EXPECT_EQ(NewCalls(), std::vector<std::wstring>{L"multi 1.6.1,1.6.2"});
}

TEST_F(OIDDataMapperTest, AGroupValueIsConvertedAfterJoining)
{
    Open(L"<OIDDataMap>"
         L"<DataItem Name='A' OID='1.6.1' GroupID='g'><Conversion Equals='7,x' Value='both'/></DataItem>"
         L"<DataItem Name='B' OID='1.6.2' GroupID='g'/>"
         L"</OIDDataMap>");
    EXPECT_EQ(Read(L"A"), std::make_pair(S_OK, std::wstring(L"BSTR:both")));
}

TEST_F(OIDDataMapperTest, AFailedGroupReadFailsAndKeepsNothing)
{
    Open(L"<OIDDataMap>"
         L"<DataItem Name='A' OID='1.6.1' GroupID='g'/>"
         L"<DataItem Name='B' OID='1.9' GroupID='g'/>"
         L"</OIDDataMap>");
    EXPECT_EQ(Read(L"A"), std::make_pair(E_FAIL, std::wstring(L"EMPTY")));
    EXPECT_EQ(Stored(L"A"), L"-");
}

TEST(OIDDataMapperKeys, KeysAndSequenceTexts)
{
    struct
    {
        const wchar_t* prefix;
        const wchar_t* name;
        const wchar_t* sequence;
        HRESULT result;
        const wchar_t* key;
    } keys[] = {
        {L"P", L"N", nullptr, S_OK, L"P:N"},    {L"", L"N", nullptr, S_OK, L"N"},
        {L"P", L"N", L"007", S_OK, L"P:N.007"}, {L"", L"N", L"", S_OK, L"N."},
        {L"P", L"", nullptr, E_FAIL, L"P:"},    {L"", L"", nullptr, E_FAIL, L""},
    };
    for (const auto& k : keys) {
        std::wstring key;
        EXPECT_EQ(Kaltrix::OIDDataMapper::ConstructKey(k.prefix, k.name, k.sequence, key), k.result);
        EXPECT_EQ(key, k.key);
    }
    struct
    {
        int index;
        const wchar_t* text;
    } sequences[] = {{0, L"000"}, {7, L"007"}, {42, L"042"}, {123, L"123"}, {1234, L"1234"}};
    for (const auto& s : sequences) {
        EXPECT_EQ(Kaltrix::OIDDataMapper::GetSequenceString(s.index), s.text);
    }
}

} // namespace
