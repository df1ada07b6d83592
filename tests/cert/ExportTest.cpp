// The certificate provider as a host reaches it in kaltdm32.dll: by the plain name of its creation
// function, with failures that stay inside the library.
#include "CertTest.h"

using namespace CertTest;

namespace {

std::wstring LibraryPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"kaltdm32.dll";
}

TEST_F(DeviceTest, TheLibrarysProviderReadsTheCertificateAndReportsThatItReadsNoUuid)
{
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    ASSERT_TRUE(module) << GetLastError();
    using Create = Kaltrix::DeviceX509CertProvider* (*)(Kaltrix::Address*);
    auto create = reinterpret_cast<Create>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateDeviceX509CertProvider")));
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

        // The library holds no IPP print provider to ask.
        wchar_t uuid[64] = {};
        EXPECT_EQ(provider->GetDeviceUUID(uuid, 64, &length), E_FAIL);
        EXPECT_EQ(provider->GetWinErrorCode(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    }
    EXPECT_EQ(device_.CertificateCalls(), (std::vector<std::wstring>{L"chain 443", L"release 443"}));
    FreeLibrary(module);
}

} // namespace
