// The creation functions as a host reaches them in kaltdm32.dll: by their plain names.
#include "tests/ipp_provider/ProviderFixture.h"
#include "support/ProductLibrary.h"

namespace {

// A URI of the wrong scheme is refused before the device is asked, so no network is touched.
TEST(Exports, EachCreationFunctionIsExportedByItsPlainName)
{
    ProductLibrary::Loaded library;
    ASSERT_TRUE(library) << GetLastError();
    FakeHost::FakeDevice device(L"USB001");
    using FromResource = Kaltrix::IPPProvider* (*)(Kaltrix::Address*, const char*);
    using FromResource2 = Kaltrix::IPPProvider* (*)(Kaltrix::Address*, const char*, const char*, const char*);
    using FromUri = Kaltrix::IPPProvider* (*)(Kaltrix::Address*, const wchar_t*);
    using FromSecureUri = Kaltrix::IPPProvider* (*)(Kaltrix::Address*, const wchar_t*, DWORD);
    auto find = [&library](const char* name) { return library.Find<void*>(name); };

    auto* fromResource = reinterpret_cast<FromResource>(find("CreateIPPProvider"));
    auto* fromResource2 = reinterpret_cast<FromResource2>(find("CreateIPPProvider2"));
    ASSERT_TRUE(fromResource && fromResource2);
    SetLastError(0);
    EXPECT_EQ(fromResource(device.Address(), nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(fromResource2(device.Address(), nullptr, "en", "all"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    for (const char* name : {"CreateIPPPrintProvider", "CreateIPPFaxProvider"}) {
        auto* create = reinterpret_cast<FromUri>(find(name));
        ASSERT_TRUE(create) << name;
        SetLastError(0);
        EXPECT_EQ(create(device.Address(), L"ipps://10.0.0.5/ipp/print"), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << name;
    }
    for (const char* name : {"CreateSecureIPPPrintProvider", "CreateSecureIPPFaxProvider"}) {
        auto* create = reinterpret_cast<FromSecureUri>(find(name));
        ASSERT_TRUE(create) << name;
        SetLastError(0);
        EXPECT_EQ(create(device.Address(), L"ipp://10.0.0.5/ipp/print", 0x803100), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << name;
    }
    EXPECT_EQ(device.RequestsMade(), 0);
}

} // namespace
