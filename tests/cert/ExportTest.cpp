// The certificate provider as a host reaches it in kaltdm32.dll: by the plain name of its creation
// function, with failures that stay inside the library, and the printer UUID read from the device's
// IPP printer.
#include "CertTest.h"
#include "support/ProbeSockets.h"
#include "support/ProductLibrary.h"
#include "tests/ipp_decode/IppBytes.h"

using namespace CertTest;

namespace {

TEST_F(DeviceTest, TheLibrarysProviderReadsTheCertificateAndAsksTheDeviceForItsUuid)
{
    ProductLibrary::Loaded library;
    ASSERT_TRUE(library) << GetLastError();
    using Create = Kaltrix::DeviceX509CertProvider* (*)(Kaltrix::Address*);
    auto create = library.Find<Create>("CreateDeviceX509CertProvider");
    ASSERT_TRUE(create);
    {
        Provider provider(create(device_.Address()));
        ASSERT_TRUE(provider);
        const Bytes expected = Encoded(certificate_.Get());
        Bytes bytes(expected.size());
        DWORD length = static_cast<DWORD>(bytes.size());
        EXPECT_EQ(provider->GetDeviceCertificate(bytes.data(), &length), S_OK);
        EXPECT_EQ(bytes, expected);
        EXPECT_EQ(provider->GetDeviceCertificate(bytes.data(), nullptr), E_FAIL) << "no exception crosses";
        BOOL matching = FALSE;
        EXPECT_EQ(provider->VerifyCertBlobMatching(expected.data(), length, &matching), S_OK);
        EXPECT_TRUE(matching);
    }
    EXPECT_EQ(device_.CertificateCalls(), (std::vector<std::wstring>{L"chain 443", L"release 443"}));

    // The library's provider asks a real IPP print provider: a device known by a host name is
    // unreachable to it, which it tells without a connection.
    FakeHost::FakeDevice named(L"printer.test");
    {
        Provider provider(create(named.Address()));
        ASSERT_TRUE(provider);
        wchar_t uuid[64] = {};
        DWORD length = 0;
        EXPECT_EQ(provider->GetDeviceUUID(uuid, 64, &length), E_FAIL);
        EXPECT_EQ(provider->GetWinErrorCode(), 321u);
    }
    EXPECT_EQ(named.RequestsMade(), 0);
}

// From the creation function to the printer's Get-Printer-Attributes reply and back: a device at a
// loopback literal whose probe ports listen answers with its "printer-uuid".
TEST(ExportedUuid, ComesFromTheDevicesIppPrinter)
{
    ProbeSockets::Sockets sockets;
    ProbeSockets::ProbePortsGuard guard;
    ProbeSockets::ProbeTargets targets(AF_INET, true, true);
    ASSERT_TRUE(targets.Aim()) << "no loopback port could be bound for the probe";
    FakeHost::FakeDevice device(L"127.0.0.1");
    const std::string uuidText = "urn:uuid:6f1c2a4e-90b3-4d6a-8e21-5c7d3b9a0f14";
    const IppBytes::Bytes reply = IppBytes::Reply(IppBytes::Value(IppBytes::kName, "printer-name", "Office") +
                                                  IppBytes::Value(IppBytes::kUri, "printer-uuid", uuidText));
    device.SetHandler([reply](const FakeHost::HttpExchange&) { return FakeHost::HttpAnswer::Ok(reply); });
    {
        Provider provider(Kaltrix::CreateDeviceX509CertProvider(device.Address()));
        ASSERT_TRUE(provider);
        const std::wstring expected(uuidText.begin(), uuidText.end());
        wchar_t uuid[64] = {};
        DWORD length = 0;
        ASSERT_EQ(provider->GetDeviceUUID(uuid, 64, &length), S_OK) << provider->GetWinErrorCode();
        EXPECT_EQ(length, expected.size());
        EXPECT_EQ(std::wstring(uuid), expected);
        // The provider is kept: a second read asks the device nothing more.
        EXPECT_EQ(provider->GetDeviceUUID(uuid, 64, &length), S_OK);
    }
    const auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges.front().path, L"/ipp/printer");
    const IppBytes::Bytes asked = IppBytes::More(IppBytes::kKeyword, "printer-uuid");
    EXPECT_NE(exchanges.front().body.find(asked), std::string::npos) << "printer-uuid is requested";
    EXPECT_EQ(device.LiveRequests(), 0);
}

} // namespace
