// What creation and the value reads write to the log: their lines go through the scopes of the
// operations that write them, and the port split names the URI's whole authority. Read from the log
// file of a child run of this program.
#include "support/ChildRun.h"
#include "tests/ipp_provider/ProviderFixture.h"

using namespace ProviderFixture;
using namespace ChildRun;

namespace {

class LogChild : public ProviderTest
{};

// What the child does. It runs only when the parent test starts it.
TEST_F(LogChild, DISABLED_CreateProbeAndQuery)
{
    {
        ProbeTargets webOnly(AF_INET, false, true);
        ASSERT_TRUE(webOnly.Aim());
        EXPECT_EQ(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"), nullptr);
    }
    ASSERT_TRUE(targets.Aim());
    Answer(PrinterReply({}));
    Held provider(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"));
    ASSERT_TRUE(provider);
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("printer-location", value.Get(), 0), S_OK);

    wchar_t* port = nullptr;
    wchar_t* withoutPort = nullptr;
    Kaltrix::IPPProviderImpl::ExtractPortFromURI(L"ipp://10.0.0.5:631/ipp/print", &port, &withoutPort);
    delete[] port;
    delete[] withoutPort;
}

TEST(ProviderLog, LinesGoThroughTheScopesOfTheOperationsThatWriteThem)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring logFile =
        std::wstring(folder) + L"kalt-provider-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    DeleteFileW(logFile.c_str());
    {
        const std::wstring root = L"Software\\Vendral\\Tarn\\Logging";
        CreatedKey rootKey(HKEY_CURRENT_USER, root);
        CreatedKey exeKey(HKEY_CURRENT_USER, root + L"\\test_ipp_provider.exe");
        CreatedKey dataModel(HKEY_CURRENT_USER, root + L"\\test_ipp_provider.exe\\KaltrixDM");
        dataModel.LogTo(logFile, 0x10 | 0x80 | 0x400); // info, error, entry
        ASSERT_EQ(RunSelf(L"--gtest_also_run_disabled_tests --gtest_filter=LogChild.*"), 0u);
    }
    const auto lines = ReadLines(logFile);
    DeleteFileW(logFile.c_str());
    ASSERT_FALSE(lines.empty()) << "the child wrote no log";

    EXPECT_EQ(CountContaining(lines, L"IPP support is not present in the device"), 1u);
    EXPECT_EQ(
        CountContaining(lines, L"ptrIPPOperations->ParseIPPResponse(httpResponse,&value) GetIPPValue done"),
        1u);
    EXPECT_GE(CountContaining(lines, L"(->) IPPProviderImpl::Create"), 2u);
    EXPECT_EQ(CountContaining(lines, L"(->) IPPProviderImpl::GetIPPValue"), 1u);
    EXPECT_EQ(CountContaining(lines, L"IPPProviderImpl::Reachable"), 0u)
        << "the probe's lines are creation's";
    EXPECT_EQ(CountContaining(lines, L"IPPProviderImpl::QueryLive"), 0u)
        << "the query's lines are GetIPPValue's";
    EXPECT_EQ(CountContaining(lines, L"extracted ipAddr = 10.0.0.5:631"), 1u);
}

} // namespace
