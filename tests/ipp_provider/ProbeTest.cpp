// The reachability probe against real loopback sockets, and what creation makes of its answer.
#include "tests/ipp_provider/ProviderFixture.h"

using namespace ProviderFixture;
using Kaltrix::IPPProviderImpl;

namespace {

class Probe : public testing::Test
{
protected:
    Sockets sockets;
    ProbePortsGuard guard;
};

TEST_F(Probe, TheProductProbesTheIppPortAndThenTheWebPort)
{
    const IPPProviderImpl::ProbePorts product;
    EXPECT_EQ(product.ipp, 631);
    EXPECT_EQ(product.web, 80);
}

TEST_F(Probe, ConnectsToTheIppPortOrTheWebPortOfEitherFamily)
{
    struct Case
    {
        int family;
        const wchar_t* host;
    };
    for (const Case& c : {Case{AF_INET, L"127.0.0.1"}, Case{AF_INET6, L"::1"}}) {
        SCOPED_TRACE(testing::Message() << "host " << testing::PrintToString(std::wstring(c.host)));
        ProbeTargets ippOnly(c.family, true, false);
        ASSERT_TRUE(ippOnly.Aim());
        EXPECT_TRUE(IPPProviderImpl::DeviceExists(c.host, L"631"));
        EXPECT_FALSE(IPPProviderImpl::DeviceExists(c.host, L"80"));
        ProbeTargets webOnly(c.family, false, true);
        ASSERT_TRUE(webOnly.Aim());
        EXPECT_FALSE(IPPProviderImpl::DeviceExists(c.host, L"631"));
        EXPECT_TRUE(IPPProviderImpl::DeviceExists(c.host, L"80"));
    }
}

TEST_F(Probe, APortInsideTheHostTextIsOverriddenAndAnyOtherPortTextMeansTheIppPort)
{
    ProbeTargets ippOnly(AF_INET, true, false);
    ASSERT_TRUE(ippOnly.Aim());
    EXPECT_TRUE(IPPProviderImpl::DeviceExists(L"127.0.0.1:9100", L"631"));
    EXPECT_TRUE(IPPProviderImpl::DeviceExists(L"127.0.0.1", L"9100"));
}

TEST_F(Probe, ResolvesNoNamesAndRefusesWhatIsNoLiteral)
{
    ProbeTargets both(AF_INET, true, true);
    ASSERT_TRUE(both.Aim());
    for (const wchar_t* host : {L"localhost", L"printer.example", L"127.0.0.256", L"1.2.3.4:70000",
                                L"127.0.0.1:", L"127.0.0.1:631x", L"", L"127.0.0"}) {
        EXPECT_FALSE(IPPProviderImpl::DeviceExists(host, L"631"))
            << testing::PrintToString(std::wstring(host));
    }
}

// A device that is not reached on the IPP port fails creation before any request is made.
TEST_F(Probe, CreationTellsADeviceWithoutIppFromAnUnreachableOne)
{
    struct Case
    {
        bool webListens;
        const wchar_t* host;
        DWORD lastError;
    };
    const Case cases[] = {
        {true, L"127.0.0.1", IPPProviderImpl::kDeviceNoIpp},
        {false, L"127.0.0.1", IPPProviderImpl::kDeviceUnreachable},
        {true, L"localhost", IPPProviderImpl::kDeviceUnreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.host)) + (c.webListens ? " web" : " nothing"));
        ProbeTargets targets(AF_INET, false, c.webListens);
        ASSERT_TRUE(targets.Aim());
        FakeHost::FakeDevice device(c.host);
        device.SetHandler([](const FakeHost::HttpExchange&) {
            return FakeHost::HttpAnswer::Ok(PrinterReply({"ipp://p/ipp/print"}));
        });
        const long references = device.AddressReferences();
        SetLastError(0);
        EXPECT_EQ(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"), nullptr);
        EXPECT_EQ(GetLastError(), c.lastError);
        EXPECT_EQ(device.RequestsMade(), 0);
        EXPECT_EQ(device.AddressReferences(), references);
    }
}

TEST_F(Probe, AUsbPortNameIsNeverProbedAndIsReachedAsLocalhost)
{
    ProbeTargets nothing(AF_INET, false, false);
    ASSERT_TRUE(nothing.Aim());
    FakeHost::FakeDevice device(L"USB001");
    device.SetHandler(
        [](const FakeHost::HttpExchange&) { return FakeHost::HttpAnswer::Ok(PrinterReply({})); });
    Held provider(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"));
    ASSERT_TRUE(provider);
    const auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_TRUE(Contains(exchanges[0].body, PrinterUriSent("ipp://localhost:80/ipp/print")));
}

TEST(UsbPortName, IsUsbFollowedByThreeDigitsOtherThan000)
{
    for (const wchar_t* name : {L"USB001", L"USB999", L"USB010"}) {
        EXPECT_TRUE(IPPProviderImpl::IsUSBPortName(name)) << testing::PrintToString(std::wstring(name));
    }
    for (const wchar_t* name : {L"USB000", L"usb001", L"USB0012", L"USB01", L"xUSB001", L"USB00a", L""}) {
        EXPECT_FALSE(IPPProviderImpl::IsUSBPortName(name)) << testing::PrintToString(std::wstring(name));
    }
    EXPECT_FALSE(IPPProviderImpl::IsUSBPortName(nullptr));
}

class ProbedOverIPv6 : public ProviderTest
{
protected:
    ProbedOverIPv6() : ProviderTest(L"::1", AF_INET6) {}
};

TEST_F(ProbedOverIPv6, CreatesAProviderForAnIPv6Literal)
{
    Answer(PrinterReply({"ipp://[::1]/ipp/print"}));
    Held provider(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"));
    ASSERT_TRUE(provider);
    EXPECT_EQ(Impl(provider.Get())->PrinterUri(), L"ipp://[::1]/ipp/print");
}

} // namespace
