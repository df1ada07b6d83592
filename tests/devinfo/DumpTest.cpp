// The printer attributes dump: one Get-Printer-Attributes exchange with a printer, every decoded value
// a line of a text file in the current directory.
#include "tests/devinfo/DeviceInfoFixture.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/SafeArray.h"
#include <fstream>
#include <iterator>
#include <sstream>

using namespace DeviceInfoFixture;

namespace {

constexpr char kFileName[] = "GetPrinterAttributes-Response.txt";
const std::string kFirstLine =
    std::string(43, '-') + "Start of Get-Printer-Attribute-Response" + std::string(38, '-');
const std::string kLastLine =
    std::string(43, '-') + "End of Get-Printer-Attribute-Response" + std::string(43, '-');

// The file's bytes, or "<none>".
std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return "<none>";
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text = kFirstLine + "\r\n";
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text + kLastLine + "\r\n";
}

// Each test runs in an empty directory of its own as the current directory, and a provider for the
// printer that answers every exchange with the reply of Printer.
class Dump : public DeviceInfoTest
{
protected:
    void SetUp() override
    {
        DeviceInfoTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        char temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        directory = std::string(temp) + "kaltdm32-dump-" + std::to_string(GetCurrentProcessId());
        // A run that ended early may have left the directory behind.
        RemoveLeftovers();
        ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        char current[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, current);
        saved = current;
        ASSERT_TRUE(SetCurrentDirectoryA(directory.c_str()));
        char full[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, full);
        expectedPath = std::string(full) + "\\" + kFileName;
        Reply(ProviderFixture::PrinterReply({}));
        provider = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
        ASSERT_NE(provider, nullptr);
        device.ClearExchanges();
    }

    void TearDown() override
    {
        if (provider) {
            provider->Dispose();
        }
        if (!saved.empty()) {
            SetCurrentDirectoryA(saved.c_str());
            RemoveLeftovers();
            EXPECT_TRUE(RemoveDirectoryA(directory.c_str())) << GetLastError();
        }
        DeviceInfoTest::TearDown();
    }

    // The file, or the directory of its name.
    void RemoveLeftovers()
    {
        DeleteFileA((directory + "\\" + kFileName).c_str());
        RemoveDirectoryA((directory + "\\" + kFileName).c_str());
    }

    void Reply(const Bytes& reply)
    {
        device.SetHandler([reply](const HttpExchange&) { return HttpAnswer::Ok(reply); });
    }

    HRESULT Ask(std::string* path, const char* resource = "/ipp/print", const char* attributes = "all")
    {
        return provider->GetPrinterAttributes(device.Address(), resource, false, "en", attributes, 0, path);
    }

    std::string directory, saved, expectedPath;
    Kaltrix::IPPProvider* provider = nullptr;
};

const Bytes kValues = IppBytes::Int(IppBytes::kInteger, "copies-default", 1) +
                      IppBytes::Value(IppBytes::kKeyword, "media-supported", "iso_a4_210x297mm") +
                      IppBytes::More(IppBytes::kKeyword, "na_letter_8.5x11in") +
                      IppBytes::More(IppBytes::kKeyword, "na_legal_8.5x14in") +
                      Resolution("printer-resolution-default");

TEST_F(Dump, EveryValueIsALineInTheByteOrderOfTheNames)
{
    Reply(ProviderFixture::PrinterReply({}, kValues));
    std::string path = "before";
    ASSERT_EQ(Ask(&path), S_OK);
    EXPECT_EQ(path, expectedPath);
    EXPECT_EQ(FileBytes(path), Lines({
                                   "attributes-charset = utf-8",
                                   "copies-default = 1",
                                   "media-supported = iso_a4_210x297mm",
                                   "media-supported = na_letter_8.5x11in",
                                   "media-supported = na_legal_8.5x14in",
                                   "printer-name = Office",
                                   "printer-resolution-default = [Byte Array]",
                                   "status-code = 0",
                               }));
    const HttpExchange sent = OnlyExchange();
    EXPECT_EQ(sent.port, 631);
    EXPECT_EQ(sent.path, L"/ipp/print");
    EXPECT_TRUE(
        ProviderFixture::Contains(sent.body, ProviderFixture::PrinterUriSent("ipp://127.0.0.1/ipp/print")));
    EXPECT_TRUE(ProviderFixture::Contains(
        sent.body, IppBytes::Value(IppBytes::kKeyword, "requested-attributes", "printer-name")));
}

TEST_F(Dump, AWholeIppsUriIsBothPrinterUriAndResourcePath)
{
    Reply(ProviderFixture::PrinterReply({}, kValues));
    std::string path;
    const char* uri = "ipps://127.0.0.1:631/ipp/print";
    ASSERT_EQ(provider->GetPrinterAttributes(device.Address(), uri, true, "en", "all", 0x3100, &path), S_OK);
    const HttpExchange sent = OnlyExchange();
    EXPECT_EQ(sent.path, L"ipps://127.0.0.1:631/ipp/print");
    EXPECT_EQ(sent.certIgnoreFlags, 0x3100u);
    EXPECT_TRUE(ProviderFixture::Contains(sent.body, ProviderFixture::PrinterUriSent(uri)));
}

TEST_F(Dump, ASecondCallOverwritesTheFirstsFile)
{
    Reply(ProviderFixture::PrinterReply({}, kValues));
    std::string path;
    ASSERT_EQ(Ask(&path), S_OK);
    Reply(ProviderFixture::PrinterReply({}));
    ASSERT_EQ(Ask(&path), S_OK);
    EXPECT_EQ(FileBytes(path),
              Lines({"attributes-charset = utf-8", "printer-name = Office", "status-code = 0"}));
}

struct RefusalCase
{
    const char* name;
    std::function<HRESULT(Kaltrix::IPPProvider&, Kaltrix::Address*, std::string*)> call;
    Bytes reply;
    bool exchanged;
};

HRESULT Plain(Kaltrix::IPPProvider& p, Kaltrix::Address* a, std::string* path)
{
    return p.GetPrinterAttributes(a, "/ipp/print", false, "en", "all", 0, path);
}

TEST_F(Dump, AnExchangeThatCannotTakePlaceOrFailsGivesOneAndNoFile)
{
    const Bytes good = ProviderFixture::PrinterReply({});
    const RefusalCase cases[] = {
        {"no address", [](auto& p, auto*, auto* path) { return Plain(p, nullptr, path); }, good, false},
        {"no resource",
         [](auto& p, auto* a, auto* path) {
             return p.GetPrinterAttributes(a, nullptr, false, "en", "all", 0, path);
         },
         good, false},
        {"no requested attributes",
         [](auto& p, auto* a, auto* path) {
             return p.GetPrinterAttributes(a, "/ipp/print", false, "en", "", 0, path);
         },
         good, false},
        {"no language",
         [](auto& p, auto* a, auto* path) {
             return p.GetPrinterAttributes(a, "/ipp/print", false, "", "all", 0, path);
         },
         good, false},
        {"a failed exchange", Plain, "", true},
        {"an undecodable reply", Plain, "\x02", true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearExchanges();
        if (c.reply.empty()) {
            device.SetHandler([](const HttpExchange&) { return HttpAnswer::Status(500); });
        } else {
            Reply(c.reply);
        }
        std::string path = "before";
        EXPECT_EQ(c.call(*provider, device.Address(), &path), 1);
        EXPECT_EQ(path, "before");
        EXPECT_EQ(device.Exchanges().size(), c.exchanged ? 1u : 0u);
        EXPECT_EQ(FileBytes(expectedPath), "<none>");
    }
}

TEST_F(Dump, AnUnreachablePrinterGivesOneWithoutAnExchange)
{
    ProbeSockets::LoopbackPort refusing(AF_INET, false);
    ASSERT_TRUE(refusing.Ready());
    Kaltrix::IPPProviderImpl::ProbePortsInUse().ipp = refusing.Port();
    std::string path = "before";
    EXPECT_EQ(Ask(&path), 1);
    EXPECT_TRUE(device.Exchanges().empty());
}

TEST_F(Dump, ANullPathIsRefusedWithoutAnExchange)
{
    EXPECT_EQ(Ask(nullptr), E_FAIL);
    EXPECT_TRUE(device.Exchanges().empty());
}

// A file that cannot be opened is no success: the caller learns that nothing was written.
TEST_F(Dump, AFileThatCannotBeWrittenGivesEFailAndKeepsTheCallersPath)
{
    ASSERT_TRUE(CreateDirectoryA(kFileName, nullptr));
    Reply(ProviderFixture::PrinterReply({}, kValues));
    std::string path = "before";
    EXPECT_EQ(Ask(&path), E_FAIL);
    EXPECT_EQ(path, "before");
}

TEST_F(Dump, TheWriterNamesWhatIsNoTextByItsKind)
{
    Kaltrix::IPPAttributeMap attributes;
    Win32::Variant text, bytes, number;
    text->vt = VT_BSTR;
    text->bstrVal = SysAllocString(L"Office");
    bytes->vt = VT_ARRAY | VT_UI1;
    bytes->parray = Win32::SafeArray::Bytes("\x01\x02").Detach();
    number->vt = VT_I4;
    number->lVal = 3;
    attributes.emplace("printer-name", std::move(text));
    attributes.emplace("copies-default", std::move(number));
    attributes.emplace("copies-default", std::move(bytes));
    std::string path = expectedPath;
    provider->WritePrinterAttributesResponse(&attributes, &path);
    EXPECT_EQ(FileBytes(expectedPath), Lines({"copies-default = [Unsupported Type]",
                                              "copies-default = [Byte Array]", "printer-name = Office"}));
}

} // namespace
