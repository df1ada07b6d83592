// Single device values read or written without a collection.
#include "CollectionFixture.h"

using namespace CollectionTest;
using FakeHost::HttpAnswer;

namespace {

const wchar_t kUrn[] = L"urn:vendral:imaging:con:service:device:DeviceService";

std::wstring WsRequest(const std::wstring& items)
{
    return L"<DataMaps><XMLDataMap Protocol=\"WS\">" + items + L"</XMLDataMap></DataMaps>";
}
std::wstring WsItem(const std::wstring& name, const std::wstring& xpath)
{
    return L"<DataItem Name=\"" + name + L"\" URI=\"" + kUrn + L"\" XPath=\"" + xpath + L"\"/>";
}
std::wstring OidRequest(const std::wstring& items)
{
    return L"<DataMaps><OIDDataMap>" + items + L"</OIDDataMap></DataMaps>";
}
std::wstring OidItem(const std::wstring& name, const std::wstring& oid)
{
    return L"<DataItem Name=\"" + name + L"\" OID=\"" + oid + L"\"/>";
}

const wchar_t kOidA[] = L"1.3.6.1.4.1.99.1";
const wchar_t kOidB[] = L"1.3.6.1.4.1.99.2";

enum class In
{
    Empty,
    Int,
    I4,
    Null
};

struct Case
{
    const char* name;
    bool set; // SetValueFromSingleRequest, else GetValueFromSingleRequest
    std::wstring request;
    In in;
    HRESULT expected;
    std::wstring expectedValue; // as text, for a read that succeeds
    void (*serve)(FakeHost::FakeDevice&) = nullptr;
};

void ServeWsDevice(FakeHost::FakeDevice& d)
{
    ServeWs(d, L"MFG:X;SN:S1;");
    d.SetOidText(kOidA, L"value A");
    d.SetOidText(kOidB, L"value B");
}

void ServeLongWsValue(FakeHost::FakeDevice& d)
{
    d.Serve(3910, L"/device",
            HttpAnswer::Ok("<e xmlns:wprt=\"urn:p\"><wprt:DeviceId>SN:1</wprt:DeviceId><wprt:Long>" +
                           std::string(256, 'x') + "</wprt:Long><wprt:Fits>" + std::string(255, 'y') +
                           "</wprt:Fits></e>"));
}

void ServeOidDevice(FakeHost::FakeDevice& d)
{
    ServeOid(d, L"S1");
    d.SetOidText(kOidA, L"value A");
    d.SetOidText(kOidB, L"value B");
}

class SingleRequest : public DeviceTest
{
protected:
    HRESULT Run(const Case& c, FakeHost::FakeDevice& device, Win32::Variant& value)
    {
        if (c.in == In::Int) {
            value->vt = VT_INT;
            value->intVal = 42;
        } else if (c.in == In::I4) {
            value->vt = VT_I4;
            value->lVal = 42;
        }
        VARIANT* slot = c.in == In::Null ? nullptr : value.Get();
        return c.set ? dll_.setSingle(device.Address(), c.request.c_str(), slot)
                     : dll_.getSingle(device.Address(), c.request.c_str(), slot);
    }
};

TEST_F(SingleRequest, EachStepGivesItsResultOrCode)
{
    const std::wstring wsA = WsItem(L"A", L"//wprt:DeviceId");
    const std::wstring oidAB = OidItem(L"A", kOidA) + OidItem(L"B", kOidB);
    const Case cases[] = {
        {"WS read", false, WsRequest(wsA), In::Empty, S_OK, L"MFG:X;SN:S1;", ServeWsDevice},
        {"OID read uses the last item by name", false,
         OidRequest(OidItem(L"B", kOidB) + OidItem(L"A", kOidA)), In::Empty, S_OK, L"value B",
         ServeOidDevice},
        {"NULL value", false, WsRequest(wsA), In::Null, 108, L"", ServeWsDevice},
        {"set of VT_EMPTY", true, OidRequest(oidAB), In::Empty, 108, L"", ServeOidDevice},
        {"set of VT_I4", true, OidRequest(oidAB), In::I4, 119, L"", ServeOidDevice},
        {"text that is not XML", false, L"<DataMaps", In::Empty, 109, L"", ServeOidDevice},
        {"no DataMaps", false, L"<Maps>" + OidItem(L"A", kOidA) + L"</Maps>", In::Empty, 103, L"",
         ServeOidDevice},
        {"DataMaps without a map", false, L"<DataMaps/>", In::Empty, 103, L"", ServeOidDevice},
        {"first map KDXM", false, L"<DataMaps><XMLDataMap Protocol=\"KDXM\"/>" + OidRequest(oidAB).substr(10),
         In::Empty, 102, L"", ServeOidDevice},
        {"first map IPP", false, L"<DataMaps><IPPDataMap/><OIDDataMap>" + oidAB + L"</OIDDataMap></DataMaps>",
         In::Empty, 102, L"", ServeOidDevice},
        {"write with a WS map", false, WsRequest(wsA), In::Int, 110, L"", ServeWsDevice},
        {"WS map without an XML item, provider failing", false, WsRequest(L""), In::Empty, 111, L"", nullptr},
        {"WS item without XPath", false,
         WsRequest(L"<DataItem Name=\"A\" URI=\"" + std::wstring(kUrn) + L"\"/>"), In::Empty, 111, L"",
         ServeWsDevice},
        {"WS item with empty XPath", false,
         WsRequest(L"<DataItem Name=\"A\" URI=\"" + std::wstring(kUrn) + L"\" XPath=\"\"/>"), In::Empty,
         S_FALSE, L"", ServeWsDevice},
        {"WS provider failing", false, WsRequest(wsA), In::Empty, 116, L"", nullptr},
        {"WS device answering nonsense", false, WsRequest(wsA), In::Empty, 116, L"",
         [](FakeHost::FakeDevice& d) {
             d.SetHandler([](const FakeHost::HttpExchange&) { return HttpAnswer::Ok("<<not xml"); });
         }},
        {"WS node missing", false, WsRequest(WsItem(L"A", L"//wprt:None")), In::Empty, 113, L"",
         ServeWsDevice},
        {"WS value of 256 characters", false, WsRequest(WsItem(L"A", L"//wprt:Long")), In::Empty, 113, L"",
         ServeLongWsValue},
        {"WS value of 255 characters", false, WsRequest(WsItem(L"A", L"//wprt:Fits")), In::Empty, S_OK,
         std::wstring(255, L'y'), ServeLongWsValue},
        {"OID map without an OID item", false, OidRequest(L"<StaticDataItem Name=\"S\">v</StaticDataItem>"),
         In::Empty, 114, L"", ServeOidDevice},
        {"OID item without OID", false, OidRequest(L"<DataItem Name=\"A\"/>"), In::Empty, 114, L"",
         ServeOidDevice},
        {"OID provider failing", false, OidRequest(oidAB), In::Empty, 117, L"", nullptr},
        {"OID read failing", false, OidRequest(OidItem(L"A", L"1.3.6.1.4.1.99.9")), In::Empty, 115, L"",
         ServeOidDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost::FakeDevice device(kDeviceAddress);
        if (c.serve) {
            c.serve(device);
        }
        Win32::Variant value;
        EXPECT_EQ(Run(c, device, value), c.expected);
        if (c.expected == S_OK && c.in == In::Empty) {
            ASSERT_EQ(value->vt, VT_BSTR);
            EXPECT_EQ(std::wstring(value->bstrVal), c.expectedValue);
        }
        EXPECT_EQ(device.AddressReferences(), 1);
        EXPECT_EQ(device.LiveRequests(), 0);
        EXPECT_EQ(device.LiveMibConnections(), 0);
    }
}

TEST_F(SingleRequest, AWsReadIsTheProbeAndOneFreshExchange)
{
    ServeWsDevice(device_);
    Win32::Variant value;
    EXPECT_EQ(
        dll_.getSingle(device_.Address(), WsRequest(WsItem(L"A", L"//wprt:Model")).c_str(), value.Get()),
        S_OK);
    ASSERT_EQ(value->vt, VT_BSTR);
    EXPECT_EQ(std::wstring(value->bstrVal), L"W-Model");
    const auto exchanges = device_.Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    for (const auto& exchange : exchanges) {
        EXPECT_EQ(exchange.port, 3910);
        EXPECT_EQ(exchange.path, L"/device");
        EXPECT_NE(exchange.body.find("GetPrinterElements"), std::string::npos);
    }
}

TEST_F(SingleRequest, AnIntegerIsWrittenToTheOidWhicheverFunctionIsCalled)
{
    ServeOidDevice(device_);
    const std::wstring request = OidRequest(OidItem(L"A", kOidA) + OidItem(L"B", kOidB));
    for (bool set : {false, true}) {
        SCOPED_TRACE(set ? "set" : "get");
        Win32::Variant value;
        value->vt = VT_INT;
        value->intVal = set ? 7 : 6;
        EXPECT_EQ(set ? dll_.setSingle(device_.Address(), request.c_str(), value.Get())
                      : dll_.getSingle(device_.Address(), request.c_str(), value.Get()),
                  S_OK);
        Win32::Variant written;
        ASSERT_TRUE(device_.LastSet(kOidB, written.Get()));
        EXPECT_EQ(written->vt, VT_INT);
        EXPECT_EQ(written->intVal, set ? 7 : 6);
        EXPECT_EQ(value->vt, VT_INT) << "the caller's value is its own";
    }
    for (const auto& call : device_.MibCalls()) {
        EXPECT_EQ(call.op, L"set") << "a write needs no probe";
    }

    device_.SetSetResult(E_ACCESSDENIED);
    Win32::Variant value;
    value->vt = VT_INT;
    EXPECT_EQ(dll_.setSingle(device_.Address(), request.c_str(), value.Get()), 118);
    device_.SetCreateMibResult(E_FAIL, true);
    EXPECT_EQ(dll_.setSingle(device_.Address(), request.c_str(), value.Get()), S_FALSE);
}

TEST_F(SingleRequest, MissingArgumentsAreRefused)
{
    Win32::Variant value;
    const std::wstring request = OidRequest(OidItem(L"A", kOidA));
    EXPECT_EQ(dll_.getSingle(nullptr, request.c_str(), value.Get()), 108);
    EXPECT_EQ(dll_.getSingle(device_.Address(), nullptr, value.Get()), 108);
    EXPECT_EQ(dll_.setSingle(nullptr, request.c_str(), nullptr), 108);
    EXPECT_TRUE(device_.MibCalls().empty());
}

} // namespace
