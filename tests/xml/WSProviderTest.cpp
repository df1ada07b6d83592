// The WS provider: every value comes from the answer to one GetPrinterElements request.
#include "XmlFixture.h"
#include "Kaltrix/WSProvider.h"
#include "src/DataModel/WSProviderImpl.h"
#include <algorithm>

using namespace XmlTest;
using FakeHost::HttpAnswer;

namespace {

// The second to last component, device, becomes the path /device. That is also the path of the
// probe, so reads with this URN need no further request.
const wchar_t kDeviceService[] = L"urn:vendral:imaging:con:service:device:DeviceService";

// DeviceId is the element without which no provider is created. PrinterName is a second value,
// used to show that one answer serves different queries.
const char kAnswer[] = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                       "xmlns:wprt=\"http://schemas.microsoft.com/windows/2006/08/wdp/print\"><soap:Body>"
                       "<wprt:GetPrinterElementsResponse><wprt:PrinterElements><wprt:ElementData>"
                       "<wprt:PrinterDescription><wprt:DeviceId>MFG:Example;MDL:Test;</wprt:DeviceId>"
                       "<wprt:PrinterName>Front desk</wprt:PrinterName></wprt:PrinterDescription>"
                       "</wprt:ElementData></wprt:PrinterElements></wprt:GetPrinterElementsResponse></"
                       "soap:Body></soap:Envelope>";

// The request as the print service's GetPrinterElements is written: SOAP 1.2, WS-Addressing of
// August 2004, one space between consecutive tags.
std::string ExpectedRequest(const std::string& address, const std::string& messageId,
                            const std::string& fromId)
{
    // Only the address and the two UUIDs vary. The rest, with 36 characters for each UUID, comes
    // to 1180 bytes, a figure on which the length checks in the tests below depend.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?> "
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
           "xmlns:UNS1=\"http://www.microsoft.com/windows/test/testdevice/11/2005\" "
           "xmlns:pri=\"http://schemas.microsoft.com/windows/2006/08/wdp/print\"> "
           "<soap:Header> "
           "<wsa:To>" +
           address +
           ":3910</wsa:To> "
           "<wsa:Action>http://schemas.microsoft.com/windows/2006/08/wdp/print/GetPrinterElements</"
           "wsa:Action> "
           "<wsa:MessageID>urn:uuid:" +
           messageId +
           "</wsa:MessageID> "
           "<wsa:ReplyTo> <wsa:Address>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous"
           "</wsa:Address> </wsa:ReplyTo> "
           "<wsa:From> <wsa:Address>urn:uuid:" +
           fromId +
           "</wsa:Address> </wsa:From> "
           "<UNS1:ServiceIdentifier>uri:prn</UNS1:ServiceIdentifier> "
           "</soap:Header> "
           "<soap:Body> <pri:GetPrinterElementsRequest> <pri:RequestedElements> "
           "<pri:Name>pri:PrinterDescription</pri:Name> "
           "<pri:Name>pri:PrinterConfiguration</pri:Name> "
           "<pri:Name>pri:PrinterCapabilities</pri:Name> "
           "<pri:Name>pri:DefaultPrintTicket</pri:Name> "
           "<pri:Name>pri:PrinterStatus</pri:Name> "
           "</pri:RequestedElements> </pri:GetPrinterElementsRequest> </soap:Body> "
           "</soap:Envelope>";
}

// The UUIDs after each "urn:uuid:" in the body.
std::vector<std::string> UuidsOf(const std::string& body)
{
    // The UUIDs come back in document order: for the request above, the MessageID first and the
    // From address second.
    std::vector<std::string> uuids;
    for (size_t at = body.find("urn:uuid:"); at != std::string::npos; at = body.find("urn:uuid:", at + 1)) {
        // The mark is 9 characters long and a UUID text 36. Near the end of the body substr
        // returns a shorter text, which IsUuidText then rejects by its size.
        uuids.push_back(body.substr(at + 9, 36));
    }
    return uuids;
}

// Accepts the form 8-4-4-4-12 in lower-case hexadecimal only; an upper-case A is refused.
bool IsUuidText(const std::string& text)
{
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        // At the four dash positions everything but a dash fails; at the other positions
        // everything but a hexadecimal digit fails, a dash included.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Creating a provider already sends one request to /device on port 3910, the probe. The tests
// therefore count exchanges from that one, and a later request appears only when a URN leads to
// another path.
class WSProviderTest : public DeviceTest
{
protected:
    // Takes the device as a parameter because some tests build their own with a special address.
    // It checks nothing itself, so it also serves the tests in which creation must fail.
    TarnUtils::CDisposableRef<Kaltrix::WSProvider> Create(FakeHost::FakeDevice& device)
    {
        device.Serve(3910, L"/device", HttpAnswer::Ok(kAnswer));
        return TarnUtils::CDisposableRef<Kaltrix::WSProvider>::Adopt(CreateWSProvider(device.Address()));
    }
};

TEST_F(WSProviderTest, TheRequestIsAGetPrinterElementsEnvelopeWithTwoFreshUuids)
{
    for (const std::wstring address : {L"192.0.2.10", L"fe80::1"}) {
        // A device of its own for each address, so that the list of exchanges starts empty.
        FakeHost::FakeDevice device(address);
        device.Serve(3910, L"/printer", HttpAnswer::Ok(kAnswer));
        auto provider = Create(device);
        ASSERT_TRUE(provider);
        // PrinterService leads to /printer, which the probe did not fetch, so this read sends a
        // second request.
        ASSERT_EQ(ReadValue(provider.Get(), L"urn:x:printer:PrinterService", L"//wprt:PrinterName").text,
                  L"Front desk");
        const auto exchanges = device.Exchanges();
        ASSERT_EQ(exchanges.size(), 2u);
        std::vector<std::string> seen;
        for (const auto& exchange : exchanges) {
            const auto uuids = UuidsOf(exchange.body);
            ASSERT_EQ(uuids.size(), 2u);
            EXPECT_TRUE(IsUuidText(uuids[0]) && IsUuidText(uuids[1])) << uuids[0] << " " << uuids[1];
            // The UUIDs found in the body are put into the expected text; the comparison thus
            // covers every other byte exactly, and the form of the UUIDs is checked separately
            // above.
            EXPECT_EQ(exchange.body,
                      ExpectedRequest(std::string(address.begin(), address.end()), uuids[0], uuids[1]));
            seen.insert(seen.end(), uuids.begin(), uuids.end());
        }
        // Sorting brings equal UUIDs together, as std::unique drops only adjacent repeats. It
        // returns the end only if all four, two from each request, differ.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a UUID was used twice";
        EXPECT_EQ(exchanges[0].body.size(), 1180 + address.size());
    }
}

TEST_F(WSProviderTest, TheRequestIsAPlainPostAsGuestToTheServicePath)
{
    auto provider = Create(device_);
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetPort(), 3910);
    // No value has been read yet, so the one exchange examined here is the probe.
    const auto exchanges = device_.Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_FALSE(exchanges[0].extended);
    EXPECT_EQ(exchanges[0].port, 3910);
    EXPECT_EQ(exchanges[0].verb, L"POST");
    EXPECT_EQ(exchanges[0].path, L"/device");
    EXPECT_EQ(exchanges[0].userName, L"guest");
    // The user name goes out alone: a password is not even set to an empty text.
    EXPECT_FALSE(exchanges[0].passwordSet);
    EXPECT_EQ(exchanges[0].contentType, L"application/soap+xml");
}

TEST_F(WSProviderTest, ValuesOfTheProbedServiceComeFromTheProbesAnswer)
{
    auto provider = Create(device_);
    ASSERT_TRUE(provider);
    EXPECT_EQ(ReadValue(provider.Get(), kDeviceService, L"//wprt:DeviceId").text, L"MFG:Example;MDL:Test;");
    EXPECT_EQ(ReadValue(provider.Get(), kDeviceService, L"//wprt:PrinterName").text, L"Front desk");
    // Still only the probe: both queries were answered from the document it left behind.
    EXPECT_EQ(device_.Exchanges().size(), 1u);
}

TEST_F(WSProviderTest, ADeviceWithoutADeviceIdGivesNoProvider)
{
    struct Case
    {
        const char* name;
        HttpAnswer answer;
    };
    const Case cases[] = {
        {"no DeviceId", HttpAnswer::Ok("<soap:Envelope xmlns:soap=\"urn:s\"/>")},
        {"not XML", HttpAnswer::Ok("busy")},
        {"500", HttpAnswer::Status(500)},
    };
    for (const Case& c : cases) {
        device_.Serve(3910, L"/device", c.answer);
        // Calls the creation function directly, since the Create helper would serve the good
        // answer at /device over the one of this case.
        EXPECT_EQ(CreateWSProvider(device_.Address()), nullptr) << c.name;
    }
    EXPECT_EQ(CreateWSProvider(nullptr), nullptr);
}

// The cases fix the rule at its edges. In urn:a:b the component before the last is a, which gives
// /a. In a::b it is empty, which gives a lone slash and still succeeds. With fewer than two
// colons, as in urn:a, there is no path and the call fails.
TEST_F(WSProviderTest, ServicePathsAreTheSecondToLastUrnComponent)
{
    struct Case
    {
        const wchar_t* urn;
        HRESULT result;
        const wchar_t* path;
    };
    const Case cases[] = {
        {kDeviceService, S_OK, L"/device"},
        {L"urn:a:b", S_OK, L"/a"},
        {L"a::b", S_OK, L"/"},
        {L"urn:a", E_FAIL, L""},
        {L"urn", E_FAIL, L""},
        {nullptr, E_FAIL, L""},
    };
    auto provider = Create(device_);
    ASSERT_TRUE(provider);
    for (const Case& c : cases) {
        wchar_t buffer[16] = {};
        // Starts at a value no case expects, so a failing call has to set the length to 0 itself.
        DWORD length = 99;
        EXPECT_EQ(provider->GetResourcePath(c.urn, buffer, 16, &length), c.result)
            << (c.urn ? c.urn : L"NULL");
        EXPECT_STREQ(buffer, c.path);
        // The length includes the terminator: /device has 7 characters and reports 8.
        EXPECT_EQ(length, c.result == S_OK ? wcslen(c.path) + 1 : 0u);
    }
    DWORD length = 0;
    EXPECT_EQ(provider->GetResourcePath(kDeviceService, nullptr, 0, &length), E_OUTOFMEMORY);
    EXPECT_EQ(length, 8u);
    // Drops the probe's exchange, so that the list is empty unless the next read sends something.
    device_.ClearExchanges();
    EXPECT_EQ(ReadValue(provider.Get(), L"urn:a", L"//wprt:DeviceId").result, E_FAIL);
    EXPECT_TRUE(device_.Exchanges().empty()) << "a URN without a service path is never sent";
}

TEST_F(WSProviderTest, AnAddressTooLongForTheRequestIsNeverSent)
{
    // The two sides of the limit: 1180 + 867 = 2047 bytes are sent, while 868 would make 2048 and
    // are refused.
    for (const size_t bytes : {size_t{867}, size_t{868}}) {
        FakeHost::FakeDevice device(std::wstring(bytes, L'a'));
        // The probe is the first request to carry the address, so an address that does not fit
        // already prevents the provider from being created.
        auto provider = Create(device);
        const auto exchanges = device.Exchanges();
        if (bytes == 867) {
            ASSERT_TRUE(provider);
            ASSERT_EQ(exchanges.size(), 1u);
            EXPECT_EQ(exchanges[0].body.size(), 2047u);
        } else {
            EXPECT_FALSE(provider);
            EXPECT_TRUE(exchanges.empty());
        }
        // Checked while a provider may still be alive: a request object must not outlast its
        // exchange, nor be left over when the envelope could not be built.
        EXPECT_EQ(device.LiveRequests(), 0);
    }
    // Bytes, not characters: 434 two-byte characters take 868.
    FakeHost::FakeDevice wide(std::wstring(434, L'\u00e9'));
    EXPECT_FALSE(Create(wide));
    EXPECT_TRUE(wide.Exchanges().empty());
}

TEST_F(WSProviderTest, RequestFactoryFailuresAreFailures)
{
    // The false makes the factory report success without handing out a request object, which has
    // to count as a failure too.
    device_.SetCreateRequestResult(S_OK, false);
    EXPECT_FALSE(Create(device_));
    device_.SetCreateRequestResult(E_ACCESSDENIED);
    EXPECT_FALSE(Create(device_));
    device_.SetCreateRequestResult(S_OK);
    auto provider = Create(device_);
    ASSERT_TRUE(provider);
    device_.SetCreateRequestResult(E_ACCESSDENIED);
    // The path /printer was not probed, so this read needs a new request. The factory's own error
    // code reaches the caller unchanged.
    EXPECT_EQ(ReadValue(provider.Get(), L"urn:x:printer:P", L"//wprt:DeviceId").result, E_ACCESSDENIED);
    device_.SetCreateRequestResult(S_OK, false);
    // With S_OK but no object there is no error code to pass on, so the result becomes E_FAIL.
    EXPECT_EQ(ReadValue(provider.Get(), L"urn:x:printer:P", L"//wprt:DeviceId").result, E_FAIL);
}

TEST_F(WSProviderTest, TheTransferGetEnvelopeNamesResourceAndDevice)
{
    auto provider = Create(device_);
    ASSERT_TRUE(provider);
    std::string body;
    // The envelope builder is called on the implementation class, hence the cast; it holds because
    // CreateWSProvider returned this object.
    auto* impl = static_cast<Kaltrix::WSProviderImpl*>(provider.Get());
    // The first argument becomes the ResourceURI, the second the path in the To address. That
    // address uses https and port 7627, not the 3910 that GetPort reports.
    ASSERT_EQ(impl->BuildWSTransferGetEnvelope(L"urn:res", L"/mgmt", &body), S_OK);
    const auto uuids = UuidsOf(body);
    // This envelope has only a MessageID and no From address, hence one UUID. The check is fatal
    // because uuids[0] is read below.
    ASSERT_EQ(uuids.size(), 1u);
    EXPECT_EQ(body,
              "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
              "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
              "xmlns:h=\"http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd\"><s:Header>"
              "<a:Action s:mustUnderstand=\"1\">http://schemas.xmlsoap.org/ws/2004/09/transfer/Get</a:Action>"
              "<h:ResourceURI>urn:res</h:ResourceURI><a:MessageID>urn:uuid:" +
                  uuids[0] +
                  "</a:MessageID><a:ReplyTo><a:Address>"
                  "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:Address></a:ReplyTo>"
                  "<a:To s:mustUnderstand=\"1\">https://192.0.2.10:7627/mgmt</a:To></s:Header>"
                  "<s:Body></s:Body></s:Envelope>");
}

} // namespace
