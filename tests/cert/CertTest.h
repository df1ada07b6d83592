// What the certificate provider tests share: real certificates made through the CryptoAPI, a device
// that presents one as its chain, and a scripted IPP print provider for the printer UUID.
#pragma once

#include "Kaltrix/DeviceX509CertProvider.h"
#include "Kaltrix/IPPProvider.h"
#include "src/DataModel/DeviceX509CertProviderImpl.h"
#include "src/Win32/CertContext.h"
#include "support/FakeDevice.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace CertTest {

using Bytes = std::vector<BYTE>;

struct ProviderRelease
{
    void operator()(Kaltrix::DeviceX509CertProvider* p) const { p->Dispose(); }
};
using Provider = std::unique_ptr<Kaltrix::DeviceX509CertProvider, ProviderRelease>;

// A self-signed certificate with a fresh RSA key, valid from startDays to endDays away from now.
Win32::CertContext MakeCertificate(const wchar_t* subject, int startDays = -1, int endDays = 365);
Bytes Encoded(PCCERT_CONTEXT certificate);
// The SHA-1 hash of the encoded bytes, taken apart from the certificate's properties.
Bytes Sha1(const Bytes& encoded);
std::string Hex(const Bytes& bytes); // "A1 B2 ... " as the library logs a thumbprint

// A device whose TLS requests present a chain built for one certificate. Every reference the
// provider took on the device, and every request it made, is given back by the end of a test.
class DeviceTest : public testing::Test
{
protected:
    DeviceTest();
    ~DeviceTest() override;
    void TearDown() override;

    Provider MakeProvider() { return Provider(Kaltrix::CreateDeviceX509CertProvider(device_.Address())); }
    // Drops every context of the device's certificate held by the test and the device; true when no
    // context of its store is left anywhere, the provider's chain included.
    bool StoreClosesClean();

    HCERTSTORE store_ = nullptr;
    Win32::CertContext certificate_; // the device's, in store_
    Win32::CertChain chain_;
    FakeHost::FakeDevice device_;
};

// The printer UUID's IPP print provider as the test scripts it, and what the certificate provider
// asked of it.
struct UuidScript
{
    // Creation: a provider, or NULL with this last error.
    bool create = true;
    DWORD creationError = 0;
    // GetValue's result and value: a text, or (withText false) an integer.
    HRESULT result = S_OK;
    bool withText = true;
    std::wstring text;
    DWORD winError = 0;
    HRESULT raise = S_OK; // when failed, GetValue raises the COM error with it instead

    int creations = 0;
    std::vector<std::string> creationArguments; // "resource|language|attributes" per creation
    Kaltrix::Address* creationAddress = nullptr;
    std::vector<std::string> reads; // the names that GetValue was asked for
    std::vector<int> cacheOnly;
    long liveReferences = 0; // references held on scripted providers
};

// A provider over address whose UUID comes from script (which must outlive it).
Provider MakeUuidProvider(Kaltrix::Address* address, UuidScript& script);

} // namespace CertTest
