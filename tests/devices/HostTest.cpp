// The example host against the real servers, without the library in between.
#include "DeviceSupport.h"

namespace DeviceTest {
namespace {

// Checks the host's address object over HTTP, TLS and SNMP against what the demo devices hold. Get
// sends one request and copies the outcome into an Exchange, which outlives the request; the first
// two tests judge that copy. The certificate and SNMP tests work on the request and connection
// objects directly. The SNMP test also writes to the agent, whose state lasts beyond the test.
struct Exchange
{
    HRESULT result = E_UNEXPECTED;
    int status = 0;
    std::string body;
    DWORD transportError = 0;
};

// Sends the same 10-byte body with each verb, GET included. When no response comes back, the
// exchange keeps status 0 and an empty body, and the result and transport error tell why.
Exchange Get(KaltHost::NetAddress* address, int port, const wchar_t* path, const wchar_t* verb = L"GET")
{
    Exchange exchange;
    Held<Kaltrix::HTTPRequest> request;
    EXPECT_EQ(address->CreateHTTPRequest(request.Put(), port), S_OK);
    request->SetVerb(verb);
    request->SetPath(path);
    const char body[] = "<request/>";
    request->SetBody(reinterpret_cast<const BYTE*>(body), sizeof body - 1);
    Kaltrix::HTTPResponse* response = nullptr;
    exchange.result = request->GetResponse(&response);
    exchange.transportError = request->GetTransportError();
    if (response) {
        exchange.status = response->GetStatusCode();
        const BYTE* bytes = response->GetBody();
        // Copied while request still holds its reference, which is given back on return.
        exchange.body.assign(bytes ? reinterpret_cast<const char*>(bytes) : "");
        // The assignment stops at the first 0 byte, so equal lengths also show that the body holds
        // none itself.
        EXPECT_EQ(exchange.body.size(), response->GetBodyLength()) << "the body is followed by a 0 byte";
    }
    return exchange;
}

TEST(Host, ReadsDocumentsAndStatusesFromTheWebServer)
{
    auto address = Address();
    const struct
    {
        int port;
        const wchar_t* path;
        const wchar_t* verb;
        int status;
        const char* contains;
    } cases[] = {
        {80, L"/vendral/device/product_information.xml", L"GET", 200, "<ProductSerialNumber>DP100-0001"},
        {8080, L"/DevMgmt/DiscoveryTree.xml", L"GET", 200, "kdxm:vendralKdxmProductConfigDyn"},
        {3910, L"/device", L"POST", 200, "<wprt:DeviceId>"},
        {80, L"/absent.xml", L"GET", 404, ""},
    };
    for (const auto& c : cases) {
        const Exchange exchange = Get(address.Get(), c.port, c.path, c.verb);
        // An HTTP error is still a completed exchange: the 404 case expects S_OK too.
        EXPECT_EQ(exchange.result, S_OK) << c.port << " " << c.path;
        EXPECT_EQ(exchange.status, c.status) << c.port << " " << c.path;
        // An empty text is found at position 0 of any body, so the 404 case rests on result and
        // status alone.
        EXPECT_NE(exchange.body.find(c.contains), std::string::npos) << c.port << " " << c.path;
    }
}

TEST(Host, TellsAClosedPortByItsTransportError)
{
    auto address = Address(kSnmpOnly);
    const Exchange exchange = Get(address.Get(), 631, L"/ipp/print");
    EXPECT_TRUE(FAILED(exchange.result));
    EXPECT_EQ(exchange.transportError, 12029u) << "cannot connect";
}

TEST(Host, ReadsTheCertificateChainOfTheTlsPort)
{
    auto address = Address();
    Held<Kaltrix::HTTPRequest> request;
    // No path is set and no response is asked for: the request must fetch the chain by itself.
    ASSERT_EQ(address->CreateHTTPRequestEx(request.Put(), 443), S_OK);
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    ASSERT_EQ(request->GetDeviceCertificateChainContext(&chain), S_OK);
    ASSERT_NE(chain, nullptr);
    ASSERT_GE(chain->cChain, 1u);
    // The printer signs its own certificate, which no authority of this machine vouches for.
    EXPECT_TRUE(chain->TrustStatus.dwErrorStatus & CERT_TRUST_IS_UNTRUSTED_ROOT);
    DWORD warnings[8] = {};
    DWORD count = 0;
    EXPECT_EQ(request->GetDeviceCertificateWarnings(warnings, 8, &count), S_OK);
    EXPECT_GE(count, 1u);
    request->ReleaseDeviceCertificateChain();
    CertFreeCertificateChain(chain);
}

TEST(Host, SpeaksSnmpToTheAgent)
{
    auto address = Address();
    Held<Kaltrix::MIBConnection> mib;
    ASSERT_EQ(address->CreateMIBConnection(mib.Put()), S_OK);
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(mib->GetValue(L"1.3.6.1.2.1.25.3.2.1.3.1", &value), S_OK);
    EXPECT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(Text(&value), kPrinterModel);
    // Frees the string before value is used again; the integers read later own no memory.
    VariantClear(&value);
    ASSERT_EQ(mib->GetValue(L"1.3.6.1.2.1.43.11.1.1.9.1.2", &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 60);
    EXPECT_TRUE(FAILED(mib->GetValue(L"1.3.6.1.2.1.43.11.1.1.9.1.9", &value))) << "no such instance";

    const wchar_t* oids[] = {L"1.3.6.1.2.1.1.5.0", L"1.3.6.1.2.1.1.99.0", L"1.3.6.1.2.1.43.11.1.1.9.1.4"};
    VARIANT values[3];
    // Unlike the single read above, a missing value does not fail the call; only its own slot
    // stays empty.
    ASSERT_EQ(mib->GetMultipleValues(oids, values, 3), S_OK);
    EXPECT_EQ(Text(&values[0]), L"demo-printer");
    EXPECT_EQ(values[1].vt, VT_EMPTY) << "a value the agent does not hold";
    EXPECT_EQ(values[2].lVal, 20);
    for (VARIANT& v : values) {
        VariantClear(&v);
    }

    wchar_t next[64] = {};
    // Row 4 is the last of column 6, and the agent's next value is row 1 of column 9.
    ASSERT_EQ(mib->GetNextOidAndValue(L"1.3.6.1.2.1.43.11.1.1.6.1.4", next, 64, &value), S_OK);
    EXPECT_STREQ(next, L"1.3.6.1.2.1.43.11.1.1.9.1.1");
    EXPECT_EQ(value.lVal, 80);
    // The OID takes 27 characters and a terminator, so 64 is enough and 10 is not.
    EXPECT_EQ(mib->GetNextOidAndValue(L"1.3.6.1.2.1.43.11.1.1.6.1.4", next, 10, &value), E_OUTOFMEMORY);

    VARIANT number;
    VariantInit(&number);
    number.vt = VT_INT;
    number.intVal = 4;
    EXPECT_EQ(mib->SetValue(L"1.3.6.1.2.1.43.5.1.1.3.1", number), S_OK);
    EXPECT_TRUE(FAILED(mib->SetValue(L"1.3.6.1.2.1.1.5.0", number))) << "a value that is not writable";
    ASSERT_EQ(mib->GetValue(L"1.3.6.1.2.1.43.5.1.1.3.1", &value), S_OK);
    EXPECT_EQ(value.lVal, 4);
    // Left at 4, the value would let the read above pass on a later run even if the write did
    // nothing.
    number.intVal = 3;
    EXPECT_EQ(mib->SetValue(L"1.3.6.1.2.1.43.5.1.1.3.1", number), S_OK);
}

} // namespace
} // namespace DeviceTest
