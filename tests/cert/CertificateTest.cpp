// The device certificate as the host's TLS request hands it over: its bytes, public key and
// thumbprint, the checks of a certificate that the caller holds, warnings, and what the provider
// gives back when it goes.
#include "CertTest.h"

#include <functional>

using namespace CertTest;

namespace {

constexpr HRESULT kHostFailure = static_cast<HRESULT>(0x80072F8FL);

TEST_F(DeviceTest, TheCertificateComesOnceFromOneRequestToPort443AndCopiesOutWhole)
{
    Provider provider = MakeProvider();
    ASSERT_TRUE(provider);
    const Bytes expected = Encoded(certificate_.Get());

    DWORD length = 0;
    EXPECT_EQ(provider->GetDeviceCertificate(nullptr, &length), S_OK);
    EXPECT_EQ(length, expected.size());

    Bytes bytes(length);
    EXPECT_EQ(provider->GetDeviceCertificate(bytes.data(), &length), S_OK);
    EXPECT_EQ(bytes, expected);

    // The length on entry is the room of the buffer: one byte short gets nothing.
    Bytes shortBuffer(expected.size() - 1, 0xEE);
    length = static_cast<DWORD>(shortBuffer.size());
    EXPECT_EQ(provider->GetDeviceCertificate(shortBuffer.data(), &length), E_FAIL);
    EXPECT_EQ(length, expected.size()) << "the size still goes out";
    EXPECT_EQ(shortBuffer, Bytes(expected.size() - 1, 0xEE));

    EXPECT_EQ(provider->GetDeviceCertificate(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(device_.RequestsMade(), 1);
    EXPECT_EQ(device_.LiveRequests(), 1) << "the request is kept for the provider's life";
    EXPECT_EQ(device_.CertificateCalls(), std::vector<std::wstring>{L"chain 443"});
    EXPECT_TRUE(device_.Exchanges().empty()) << "no HTTP exchange is needed for the chain";
}

TEST_F(DeviceTest, ThePublicKeyIsTheSubjectKeyOfTheChainsEndCertificate)
{
    Provider provider = MakeProvider();
    const CRYPT_BIT_BLOB& key = certificate_->pCertInfo->SubjectPublicKeyInfo.PublicKey;
    const Bytes expected(key.pbData, key.pbData + key.cbData);

    DWORD length = 0;
    EXPECT_EQ(provider->GetDeviceCertPubKey(nullptr, &length), S_OK) << "a fresh provider fetches the chain";
    EXPECT_EQ(length, expected.size());
    Bytes bytes(length);
    EXPECT_EQ(provider->GetDeviceCertPubKey(bytes.data(), &length), S_OK);
    EXPECT_EQ(bytes, expected);

    Bytes shortBuffer(3, 0xEE);
    length = 3;
    EXPECT_EQ(provider->GetDeviceCertPubKey(shortBuffer.data(), &length), E_FAIL);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(shortBuffer, Bytes(3, 0xEE));
    EXPECT_EQ(provider->GetDeviceCertPubKey(bytes.data(), nullptr), E_FAIL);
    EXPECT_EQ(device_.CertificateCalls(), std::vector<std::wstring>{L"chain 443"});
}

struct MatchCase
{
    const char* name;
    Bytes blob;
    HRESULT result;
    BOOL matching;
};

TEST_F(DeviceTest, AHeldCertificateMatchesByItsThumbprint)
{
    const Win32::CertContext other = MakeCertificate(L"other.test");
    const Bytes junk = {0x30, 0x03, 0x02, 0x01};
    const MatchCase cases[] = {
        {"the device's own certificate", Encoded(certificate_.Get()), S_OK, TRUE},
        {"another certificate", Encoded(other.Get()), S_OK, FALSE},
        {"bytes that are no certificate", junk, E_FAIL, 2},
    };
    Provider provider = MakeProvider();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BOOL matching = 2;
        EXPECT_EQ(
            provider->VerifyCertBlobMatching(c.blob.data(), static_cast<DWORD>(c.blob.size()), &matching),
            c.result);
        EXPECT_EQ(matching, c.matching);
    }
    // The CryptoAPI's own reason for refusing the bytes.
    SetLastError(0);
    EXPECT_FALSE(CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, junk.data(),
                                              static_cast<DWORD>(junk.size())));
    const DWORD refused = GetLastError();
    EXPECT_NE(refused, 0u);
    BOOL matching = 2;
    EXPECT_EQ(provider->VerifyCertBlobMatching(junk.data(), static_cast<DWORD>(junk.size()), &matching),
              E_FAIL);
    EXPECT_EQ(provider->GetWinErrorCode(), refused);

    EXPECT_EQ(provider->VerifyCertBlobMatching(nullptr, 10, &matching), E_FAIL);
    const Bytes own = Encoded(certificate_.Get());
    EXPECT_EQ(provider->VerifyCertBlobMatching(own.data(), static_cast<DWORD>(own.size()), nullptr), E_FAIL);
    EXPECT_EQ(matching, 2);
    EXPECT_EQ(device_.CertificateCalls(), std::vector<std::wstring>{L"chain 443"});
}

TEST_F(DeviceTest, MatchingFailsWhenTheDeviceCertificateCannotBeFetched)
{
    device_.FailCertificateChain(kHostFailure, 12175);
    Provider provider = MakeProvider();
    const Bytes own = Encoded(certificate_.Get());
    BOOL matching = 2;
    EXPECT_EQ(provider->VerifyCertBlobMatching(own.data(), static_cast<DWORD>(own.size()), &matching),
              E_FAIL);
    EXPECT_EQ(matching, 2);
    EXPECT_EQ(provider->GetWinErrorCode(), 12175u);
}

struct ValidityCase
{
    const char* name;
    int startDays;
    int endDays;
    BOOL valid;
};

TEST(Validity, AHeldCertificateIsValidOnlyWithinItsPeriod)
{
    const ValidityCase cases[] = {
        {"valid from tomorrow", 1, 30, FALSE},
        {"expired yesterday", -30, -1, FALSE},
        {"valid now", -1, 1, TRUE},
    };
    FakeHost::FakeDevice device;
    Provider provider(Kaltrix::CreateDeviceX509CertProvider(device.Address()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes blob = Encoded(MakeCertificate(L"held.test", c.startDays, c.endDays).Get());
        BOOL valid = 2;
        EXPECT_EQ(provider->VerifyCertValidity(blob.data(), static_cast<DWORD>(blob.size()), &valid), S_OK);
        EXPECT_EQ(valid, c.valid);
    }
    const Bytes junk = {1, 2, 3};
    BOOL valid = 2;
    EXPECT_EQ(provider->VerifyCertValidity(junk.data(), 3, &valid), E_FAIL);
    EXPECT_EQ(provider->VerifyCertValidity(nullptr, 3, &valid), E_FAIL);
    EXPECT_EQ(valid, 2);
    EXPECT_EQ(provider->VerifyCertValidity(junk.data(), 3, nullptr), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), 0) << "a held certificate needs no device";
}

struct HostFailureCase
{
    const char* name;
    std::function<void(FakeHost::FakeDevice&)> script;
    DWORD winError;
};

// A failure leaves the length alone; a failed chain fetch is tried again by the next call.
TEST_F(DeviceTest, HostFailuresFailTheCertificateAndKeepTheHostsCode)
{
    const HostFailureCase cases[] = {
        {"request refused", [](FakeHost::FakeDevice& d) { d.SetCreateRequestResult(E_ACCESSDENIED); }, 0},
        {"success without a request", [](FakeHost::FakeDevice& d) { d.SetCreateRequestResult(S_OK, false); },
         0},
        {"chain refused", [](FakeHost::FakeDevice& d) { d.FailCertificateChain(kHostFailure, 12175); },
         12175},
        {"no chain", [](FakeHost::FakeDevice& d) { d.SetCertificateChain(nullptr); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost::FakeDevice device;
        c.script(device);
        Provider provider(Kaltrix::CreateDeviceX509CertProvider(device.Address()));
        DWORD length = 77;
        EXPECT_EQ(provider->GetDeviceCertificate(nullptr, &length), E_FAIL);
        EXPECT_EQ(length, 77u);
        EXPECT_EQ(provider->GetDeviceCertPubKey(nullptr, &length), E_FAIL);
        EXPECT_EQ(provider->GetWinErrorCode(), c.winError);

        device.SetCreateRequestResult(S_OK);
        device.SetCertificateChain(chain_.Get());
        EXPECT_EQ(provider->GetDeviceCertificate(nullptr, &length), S_OK) << "the next call tries again";
        EXPECT_EQ(length, certificate_->cbCertEncoded);
        provider.reset();
        EXPECT_EQ(device.LiveRequests(), 0);
    }
}

TEST_F(DeviceTest, WarningsComeFromTheHostUpToTheCallersRoom)
{
    device_.SetCertificateWarnings({5, 0x100, 0x2000});
    Provider provider = MakeProvider();
    DWORD warnings[4] = {};
    DWORD count = 0;
    EXPECT_EQ(provider->CheckForCertificateAllSecurityWarnings(warnings, 4, &count), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::vector<DWORD>(warnings, warnings + 3), (std::vector<DWORD>{5, 0x100, 0x2000}));

    // A host that reports more warnings than it had room for: only the room is read.
    DWORD one[1] = {};
    EXPECT_EQ(provider->CheckForCertificateAllSecurityWarnings(one, 1, &count), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(one[0], 5u);
    EXPECT_EQ(provider->CheckForCertificateAllSecurityWarnings(nullptr, 0, &count), S_OK);

    EXPECT_EQ(provider->CheckForCertificateAllSecurityWarnings(warnings, 4, nullptr), E_FAIL);
    device_.SetCertificateWarnings({}, kHostFailure, 12045);
    EXPECT_EQ(provider->CheckForCertificateAllSecurityWarnings(warnings, 4, &count), E_FAIL);
    EXPECT_EQ(provider->GetWinErrorCode(), 12045u);
    EXPECT_EQ(device_.RequestsMade(), 1);
    EXPECT_EQ(device_.CertificateCalls(), (std::vector<std::wstring>{L"warnings 443", L"warnings 443",
                                                                     L"warnings 443", L"warnings 443"}));
}

TEST_F(DeviceTest, IgnoredCertificateErrorsAreTheRequestsOnceItExists)
{
    device_.SetCertIgnoreFlags(0x803100);
    Provider provider = MakeProvider();
    EXPECT_EQ(provider->GetCertSecIgnoreFlags(), 0u);
    EXPECT_EQ(device_.RequestsMade(), 0) << "asking for the flags makes no request";
    DWORD length = 0;
    EXPECT_EQ(provider->GetDeviceCertificate(nullptr, &length), S_OK);
    EXPECT_EQ(provider->GetCertSecIgnoreFlags(), 0x803100u);
    EXPECT_EQ(provider->GetWinErrorCode(), 0u);
}

// The host hears of the end of the chain once, when the provider goes, and the chain is freed.
TEST_F(DeviceTest, TheProviderGivesBackItsRequestAndFreesItsChainWhenItGoes)
{
    Provider provider = MakeProvider();
    EXPECT_EQ(provider->AddRef(), 2);
    EXPECT_EQ(provider->Dispose(), 1);
    DWORD length = 0;
    EXPECT_EQ(provider->GetDeviceCertificate(nullptr, &length), S_OK);
    EXPECT_EQ(provider->GetDeviceCertificate(nullptr, &length), S_OK);
    EXPECT_EQ(device_.AddressReferences(), 1) << "the address is borrowed";
    EXPECT_EQ(device_.CertificateCalls(), std::vector<std::wstring>{L"chain 443"});

    provider.reset();
    EXPECT_EQ(device_.CertificateCalls(), (std::vector<std::wstring>{L"chain 443", L"release 443"}));
    EXPECT_EQ(device_.LiveRequests(), 0);
    EXPECT_TRUE(StoreClosesClean()) << "a context of the device certificate is still held";
}

TEST_F(DeviceTest, AProviderWithoutAChainTellsTheHostNothingWhenItGoes)
{
    Provider provider = MakeProvider();
    DWORD count = 0;
    EXPECT_EQ(provider->CheckForCertificateAllSecurityWarnings(nullptr, 0, &count), S_OK);
    provider.reset();
    EXPECT_EQ(device_.CertificateCalls(), std::vector<std::wstring>{L"warnings 443"});
    EXPECT_EQ(device_.LiveRequests(), 0);

    Provider unused = MakeProvider();
    unused.reset();
    EXPECT_EQ(device_.RequestsMade(), 1);
}

} // namespace
