// With logging switched on in the registry, a job leaves a readable log that holds neither the
// password nor the Bearer token that went with it. Logging settings are read once a process first
// logs, so the job runs in a child: this program again, with only the job test selected.
#include "DeviceSupport.h"
#include <algorithm>

namespace DeviceTest {
namespace {

// Both secrets are plain ASCII, which the narrowing in Holds depends on. The base64 text checked
// at the end of the second test is worked out from this password and the user name set below, so a
// change to either calls for a new literal there.
const wchar_t kPassword[] = L"Pa55-kalt-secret";
const wchar_t kToken[] = L"kalt-bearer-token-31415";
const wchar_t kProgramKey[] = L"Software\\Vendral\\Tarn\\Logging\\test_devices.exe";

// This runs as a test in its own right and again as the child of the next one, which selects it by
// its full name in a filter string. A filter that matches nothing still exits with 0, so a rename
// in one place alone would show up only as a missing log.
TEST(Logging, AJobWithCredentialsAndABearerTokenIsAcceptedByThePrinter)
{
    auto address = Address();
    Held<Kaltrix::IPPProvider> printer(CreateIPPPrintProvider(address.Get(), L"ipp://127.0.0.1/ipp/print"));
    ASSERT_TRUE(printer);
    Held<Kaltrix::IPPRequestBase> request(CreateIPPRequest());
    request->SetRequestingUserName("device-tests");
    request->SetJobName("logged");
    request->SetUsername(L"device-tests");
    request->SetPassword(kPassword);
    request->SetBearerToken(kToken);
    request->SetAuthScheme(5);
    Held<Kaltrix::IPPResponseBase> response(CreateIPPResponse());
    ASSERT_EQ(printer->CreateJob(request.Get(), response.Get()), S_OK);
    ASSERT_STREQ(response->GetSuccessStatus(), "0");
    // The job number has to be copied out here, because the same response object is handed to
    // SendDocument next.
    request->SetJobID(response->GetJobID());
    request->SetLastDocument(true);
    request->SetDocumentFormat("application/pdf");
    const char document[] = "%PDF-1.7\n% a short document\n";
    // The size leaves out the terminating null: the array has 29 bytes and 28 are sent.
    ASSERT_EQ(printer->SendDocument(request.Get(), response.Get(), reinterpret_cast<const BYTE*>(document),
                                    sizeof document - 1),
              S_OK);
    // The next test looks for this call by name in the log, so it has to stay part of the job.
    EXPECT_EQ(printer->SendDocumentWrite(request.Get(), response.Get(), nullptr, 0), S_OK);
    EXPECT_STREQ(response->GetSuccessStatus(), "0");
}

void SetDword(HKEY key, const wchar_t* name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Looks for the secret in two forms: as UTF-16 in the decoded text, and as single-byte characters
// at any offset in the raw file. Neither search can stand in for the other, since UTF-16 puts a
// zero byte after each ASCII character.
bool Holds(const std::wstring& log, const std::vector<BYTE>& bytes, const std::wstring& secret)
{
    const std::string narrow(secret.begin(), secret.end());
    return log.find(secret) != std::wstring::npos ||
           std::search(bytes.begin(), bytes.end(), narrow.begin(), narrow.end()) != bytes.end();
}

TEST(Logging, AJobLeavesAReadableLogWithoutPasswordOrToken)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring logFile = std::wstring(temp) + L"kaltdm32-device-tests.log";
    // A log from an earlier run would otherwise be able to satisfy the checks below.
    DeleteFileW(logFile.c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    SetDword(key, L"LogCategories", 0x40000CF0); // every kind of line, and the header block
    SetDword(key, L"LogInfoDetailLevel", 9);
    SetDword(key, L"LogOptions", 0x0B200000); // date, time, thread, indentation
    // REG_SZ data is measured in bytes and includes the terminating null, hence the added one.
    RegSetValueExW(key, L"LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(logFile.c_str()),
                   static_cast<DWORD>((logFile.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);

    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const Finished child =
        RunProgram(self, L"--gtest_filter=Logging.AJobWithCredentialsAndABearerTokenIsAcceptedByThePrinter");
    // Removed before any further check, as a failing ASSERT leaves the function and would keep
    // logging switched on.
    RegDeleteKeyW(HKEY_CURRENT_USER, kProgramKey);
    EXPECT_EQ(child.exitCode, 0u) << child.output;

    const std::vector<BYTE> bytes = ReadWholeFile(logFile);
    ASSERT_GT(bytes.size(), 1000u) << "the job left no log";
    ASSERT_EQ(bytes.size() % 2, 0u) << "UTF-16 text";
    const std::wstring log(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    size_t unreadable = 0;
    for (wchar_t c : log) {
        unreadable += c < 0x20 && c != L'\r' && c != L'\n' && c != L'\t';
    }
    EXPECT_EQ(unreadable, 0u) << "control characters in the log";
    // Without these two finds, a log that missed the job entirely would pass the secrecy checks.
    EXPECT_NE(log.find(L"(->) IPPProviderImpl::CreateJob"), std::wstring::npos) << "the job is logged";
    EXPECT_NE(log.find(L"(->) IPPProviderImpl::SendDocumentWrite"), std::wstring::npos);
    EXPECT_FALSE(Holds(log, bytes, kPassword)) << "the password is in the log";
    EXPECT_FALSE(Holds(log, bytes, kToken)) << "the token is in the log";
    // Basic credentials would go as base64 of "device-tests:Pa55-kalt-secret".
    EXPECT_FALSE(Holds(log, bytes, L"ZGD3jQThEDUzd4AoLnJzPHAkq2AerL3qHQFhOFM")) << "encoded credentials";
    DeleteFileW(logFile.c_str());
}

} // namespace
} // namespace DeviceTest
