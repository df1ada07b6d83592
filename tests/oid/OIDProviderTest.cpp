// The OID provider: its creation probe, its reads, and the set that a "READ;SET" text adds.
#include "OidTest.h"
#include <functional>

using namespace OidTest;
using FakeHost::FakeDevice;

namespace {

using ProviderTest = DeviceTest;

struct CreationCase
{
    const char* name;
    std::function<void(FakeDevice&)> script;
    bool made;
};

TEST_F(ProviderTest, CreationNeedsAConnectionAndAProbeAnswerWithText)
{
    const CreationCase cases[] = {
        {"text description", [](FakeDevice&) {}, true},
        {"integer description, taken as its text", [](FakeDevice& d) { d.SetOidInt(kProbeOid, 5); }, true},
        {"empty description", [](FakeDevice& d) { d.SetOidText(kProbeOid, L""); }, false},
        {"no description", [](FakeDevice& d) { d.RemoveOid(kProbeOid); }, false},
        {"probe answered S_FALSE", [](FakeDevice& d) { d.FailOid(kProbeOid, S_FALSE); }, false},
        {"description that cannot be taken as text",
         [](FakeDevice& d) {
             VARIANT null;
             null.vt = VT_NULL;
             d.SetOid(kProbeOid, null);
         },
         false},
        {"connection refused", [](FakeDevice& d) { d.SetCreateMibResult(E_ACCESSDENIED); }, false},
        {"success without a connection", [](FakeDevice& d) { d.SetCreateMibResult(S_OK, false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice device;
        device.SetOidText(kProbeOid, L"Printer");
        c.script(device);
        Provider provider(Kaltrix::CreateOIDProvider(device.Address()));
        EXPECT_EQ(bool(provider), c.made);
        EXPECT_EQ(device.LiveMibConnections(), c.made ? 1 : 0) << "only a provider keeps a connection";
        EXPECT_EQ(device.AddressReferences(), 1) << "the address is not kept";
        provider.reset();
        EXPECT_EQ(device.LiveMibConnections(), 0);
    }
    EXPECT_EQ(Kaltrix::CreateOIDProvider(nullptr), nullptr);
}

struct GetCase
{
    const wchar_t* oid;
    HRESULT setResult;
    HRESULT expected;
    std::vector<std::wstring> calls;
    std::wstring value;
};

// 1.1 answers 7; 9.9 fails with 0x800A0009.
TEST_F(ProviderTest, AReadTextSplitsAtItsFirstSemicolonIntoReadAndSet)
{
    constexpr HRESULT kReadFailure = static_cast<HRESULT>(0x800A0009L);
    const GetCase cases[] = {
        {L"1.1", S_OK, S_OK, {L"get 1.1"}, L"I4:7"},
        {L"1.1;", S_OK, S_OK, {L"get 1.1"}, L"I4:7"},
        {L"1.1;2.2", S_OK, S_OK, {L"get 1.1", L"set 2.2"}, L"I4:7"},
        {L"1.1;2.2", E_ACCESSDENIED, E_ACCESSDENIED, {L"get 1.1", L"set 2.2"}, L"I4:7"},
        {L"1.1;2.2;3", S_OK, S_OK, {L"get 1.1", L"set 2.2;3"}, L"I4:7"},
        // The set is still made, but it does not turn the failed read into a success.
        {L"9.9;2.2", S_OK, kReadFailure, {L"get 9.9", L"set 2.2"}, L"EMPTY"},
        {L"9.9;2.2", E_ACCESSDENIED, kReadFailure, {L"get 9.9", L"set 2.2"}, L"EMPTY"},
        {L"9.9", S_OK, kReadFailure, {L"get 9.9"}, L"EMPTY"},
        // Nothing to read: the set's result stands.
        {L";2.2", S_OK, S_OK, {L"get ", L"set 2.2"}, L"EMPTY"},
        {L";2.2", E_ACCESSDENIED, E_ACCESSDENIED, {L"get ", L"set 2.2"}, L"EMPTY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.oid, c.oid + wcslen(c.oid)) << " set 0x" << std::hex << c.setResult);
        FakeDevice device;
        device.SetOidText(kProbeOid, L"Printer");
        device.SetOidInt(L"1.1", 7);
        device.FailOid(L"9.9", kReadFailure);
        device.SetSetResult(c.setResult);
        Provider provider(Kaltrix::CreateOIDProvider(device.Address()));
        ASSERT_TRUE(provider);
        const std::size_t before = device.MibCalls().size();
        Win32::Variant value;
        EXPECT_EQ(provider->GetValue(c.oid, value.Get()), c.expected);
        EXPECT_EQ(Show(*value.Get()), c.value);
        auto calls = Calls(device);
        EXPECT_EQ(std::vector<std::wstring>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
                  c.calls);
        for (const auto& call : device.MibCalls()) {
            if (call.op == L"set") {
                EXPECT_EQ(call.valueType, VT_INT);
                EXPECT_EQ(call.intValue, 1);
            }
        }
    }
}

TEST_F(ProviderTest, NullOrZeroArgumentsFailWithoutCallingTheHost)
{
    Provider provider(Kaltrix::CreateOIDProvider(device_.Address()));
    ASSERT_TRUE(provider);
    const std::size_t before = device_.MibCalls().size();
    Win32::Variant value;
    wchar_t next[32] = {};
    const wchar_t* oids[] = {L"1.1"};
    EXPECT_EQ(provider->GetValue(nullptr, value.Get()), E_FAIL);
    EXPECT_EQ(provider->GetValue(L"1.1", nullptr), E_FAIL);
    EXPECT_EQ(provider->GetNextOidAndValue(nullptr, next, 32, value.Get()), E_FAIL);
    EXPECT_EQ(provider->GetNextOidAndValue(L"1.1", nullptr, 32, value.Get()), E_FAIL);
    EXPECT_EQ(provider->GetNextOidAndValue(L"1.1", next, 0, value.Get()), E_FAIL);
    EXPECT_EQ(provider->GetNextOidAndValue(L"1.1", next, 32, nullptr), E_FAIL);
    EXPECT_EQ(provider->GetMultipleValues(nullptr, value.Get(), 1), E_FAIL);
    EXPECT_EQ(provider->GetMultipleValues(oids, nullptr, 1), E_FAIL);
    EXPECT_EQ(provider->GetMultipleValues(oids, value.Get(), 0), E_FAIL);
    EXPECT_EQ(device_.MibCalls().size(), before);
}

TEST_F(ProviderTest, NextAndMultipleReadsPassTheHostsAnswerThrough)
{
    device_.SetOidInt(L"1.2.1", 4);
    device_.SetOidText(L"1.2.2", L"x");
    Provider provider(Kaltrix::CreateOIDProvider(device_.Address()));
    ASSERT_TRUE(provider);

    wchar_t next[16] = {};
    Win32::Variant value;
    EXPECT_EQ(provider->GetNextOidAndValue(L"1.2", next, 16, value.Get()), S_OK);
    EXPECT_STREQ(next, L"1.2.1");
    EXPECT_EQ(Show(*value.Get()), L"I4:4");

    const wchar_t* oids[] = {L"1.2.2", L"1.2.1"};
    Win32::VariantArray values(2);
    EXPECT_EQ(provider->GetMultipleValues(oids, values.Data(), 2), S_OK);
    EXPECT_EQ(Show(values[0]) + L" " + Show(values[1]), L"BSTR:x I4:4");

    constexpr HRESULT kDeviceError = static_cast<HRESULT>(0x800A0002L);
    device_.FailOid(L"1.2.2", kDeviceError);
    Win32::VariantArray failed(2);
    EXPECT_EQ(provider->GetMultipleValues(oids, failed.Data(), 2), kDeviceError);
    device_.SetNextTooSmallResult(E_OUTOFMEMORY);
    EXPECT_EQ(provider->GetNextOidAndValue(L"1.2", next, 5, value.Put()), E_OUTOFMEMORY);
}

} // namespace
