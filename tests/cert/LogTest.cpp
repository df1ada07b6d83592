// What the certificate provider writes to its log: the reason of each failure as an error line, the
// thumbprints, the verdicts on held certificates and the host's warnings. Read from the log file of a
// child run of this program.
#include "CertTest.h"
#include "support/ChildRun.h"

#include <algorithm>

using namespace CertTest;

namespace {

// What the child does. It runs only when the parent test starts it.
TEST_F(DeviceTest, DISABLED_LogChild)
{
    device_.SetCertificateWarnings({5, 256, 8192});
    Provider provider = MakeProvider();
    DWORD length = 0;
    EXPECT_EQ(provider->GetDeviceCertificate(nullptr, &length), S_OK);
    EXPECT_EQ(provider->GetDeviceCertificate(nullptr, nullptr), E_FAIL);
    DWORD warnings[2] = {};
    DWORD count = 0;
    EXPECT_EQ(provider->CheckForCertificateAllSecurityWarnings(warnings, 2, &count), S_OK);

    const Bytes own = Encoded(certificate_.Get());
    const Bytes other = Encoded(MakeCertificate(L"other.test").Get());
    BOOL result = FALSE;
    EXPECT_EQ(provider->VerifyCertBlobMatching(own.data(), static_cast<DWORD>(own.size()), &result), S_OK);
    EXPECT_EQ(provider->VerifyCertBlobMatching(other.data(), static_cast<DWORD>(other.size()), &result),
              S_OK);
    const Bytes later = Encoded(MakeCertificate(L"later.test", 1, 30).Get());
    const Bytes expired = Encoded(MakeCertificate(L"expired.test", -30, -1).Get());
    EXPECT_EQ(provider->VerifyCertValidity(later.data(), static_cast<DWORD>(later.size()), &result), S_OK);
    EXPECT_EQ(provider->VerifyCertValidity(expired.data(), static_cast<DWORD>(expired.size()), &result),
              S_OK);
    EXPECT_EQ(provider->VerifyCertValidity(own.data(), static_cast<DWORD>(own.size()), nullptr), E_FAIL);

    UuidScript script;
    script.text = L"4e1a9c2f-53b7-4d0e-9a61-0c8f2b7d3e15";
    Provider uuid = MakeUuidProvider(device_.Address(), script);
    wchar_t buffer[40] = {};
    EXPECT_EQ(uuid->GetDeviceUUID(buffer, 10, &length), E_FAIL);
    EXPECT_EQ(uuid->GetDeviceUUID(buffer, 40, &length), S_OK);

    // The parent reads the certificate's bytes to know its thumbprint.
    wchar_t derFile[MAX_PATH] = {};
    ASSERT_TRUE(GetEnvironmentVariableW(L"KALT_CERT_DER", derFile, MAX_PATH));
    HANDLE file = CreateFileW(derFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, own.data(), static_cast<DWORD>(own.size()), &written, nullptr);
    CloseHandle(file);
}

// The logging settings of this program's data-model module; the keys that did not exist before are
// removed again.
class LogSettings
{
public:
    LogSettings(const std::wstring& file, DWORD categories)
    {
        wchar_t program[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        std::wstring exe(program);
        exe = exe.substr(exe.find_last_of(L"\\/") + 1);
        std::wstring path;
        for (const std::wstring part :
             {L"Software", L"Vendral", L"Tarn", L"Logging", exe.c_str(), L"KaltrixDM"}) {
            path += (path.empty() ? L"" : L"\\") + part;
            HKEY existing = nullptr;
            if (created_.empty() &&
                RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &existing) != 0) {
                created_ = path;
            }
            if (existing) {
                RegCloseKey(existing);
            }
        }
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
        RegSetValueExW(key_, L"LogCategories", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&categories),
                       sizeof(categories));
        RegSetValueExW(key_, L"LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
    }
    LogSettings(const LogSettings&) = delete;
    LogSettings& operator=(const LogSettings&) = delete;
    ~LogSettings()
    {
        RegCloseKey(key_);
        if (!created_.empty()) {
            RegDeleteTreeW(HKEY_CURRENT_USER, created_.c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, created_.c_str());
        }
    }

private:
    HKEY key_ = nullptr;
    std::wstring created_;
};

template <class Text> Text ReadFileAs(const std::wstring& path)
{
    Text text;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        text.resize(GetFileSize(file, nullptr) / sizeof(text[0]));
        DWORD read = 0;
        ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(text[0])), &read, nullptr);
        text.resize(read / sizeof(text[0]));
        CloseHandle(file);
    }
    return text;
}

std::size_t Count(const std::wstring& text, const std::wstring& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

TEST_F(DeviceTest, FailuresThumbprintsAndVerdictsAreLogged)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring logFile =
        std::wstring(folder) + L"kalt-cert-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    const std::wstring derFile = logFile + L".der";
    DeleteFileW(logFile.c_str());
    {
        LogSettings settings(logFile, 0x10 | 0x80); // info, error
        SetEnvironmentVariableW(L"KALT_CERT_DER", derFile.c_str());
        ASSERT_EQ(
            ChildRun::RunSelf(L"--gtest_also_run_disabled_tests --gtest_filter=DeviceTest.DISABLED_LogChild"),
            0u);
    }
    // The log file is UTF-16 without byte-order mark.
    const auto log = ReadFileAs<std::wstring>(logFile);
    const auto der = ReadFileAs<std::string>(derFile);
    DeleteFileW(logFile.c_str());
    DeleteFileW(derFile.c_str());
    ASSERT_FALSE(log.empty()) << "the child wrote no log";
    ASSERT_FALSE(der.empty()) << "the child wrote no certificate";

    // The child's device certificate: once as the device's thumbprint, once as the matching vault's.
    const std::wstring thumbprint = Wide(Hex(Sha1(Bytes(der.begin(), der.end())))) + L"\n";
    EXPECT_EQ(Count(log, thumbprint), 2u) << "no line holds the SHA-1 of the certificate's bytes";
    EXPECT_EQ(Count(log, L"Vault Certificate Thumbprint:\n"), 2u);
    EXPECT_EQ(Count(log, L"Certificate Thumbprint:\n"), 3u) << "the device's taken once, with the chain";
    EXPECT_EQ(Count(log, L") Certificate lenght = " + std::to_wstring(der.size()) + L"\n"), 1u);
    EXPECT_EQ(Count(log, L"Exception occured - Invalid argument\n"), 1u);
    EXPECT_EQ(Count(log, L"Exception occured - Invalid arguments\n"), 1u);
    EXPECT_EQ(Count(log, L"Certificate Security Warning : 0 : 5"), 1u);
    EXPECT_EQ(Count(log, L"Certificate Security Warning : 1 : 256"), 1u);
    EXPECT_EQ(Count(log, L"Certificate Security Warning : "), 2u) << "only the caller's room is read";
    EXPECT_EQ(Count(log, L"Vault Certificate and device certificate thumbprint are matching\n"), 1u);
    EXPECT_EQ(Count(log, L"Device certificate is changed\n"), 1u);
    EXPECT_EQ(Count(log, L"Certificate is not valid yet. \n"), 1u);
    EXPECT_EQ(Count(log, L"Certificate is expired. \n"), 1u);
    EXPECT_EQ(Count(log, L"Exception occured - Insufficent memory allocated : 36"), 1u);
    EXPECT_EQ(Count(log, L"printer-uuid =4e1a9c2f-53b7-4d0e-9a61-0c8f2b7d3e15\n"), 1u);
}

} // namespace
