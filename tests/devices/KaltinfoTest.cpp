// The example program kaltinfo, run from the tests' own folder against the devices: its reading
// road through the sample map over IPP and over SNMP, its printing road into the printer's spool,
// its errors and their exit codes.
#include "DeviceSupport.h"
#include <algorithm>
#include <regex>
#include <vector>

namespace DeviceTest {
namespace {

Finished Kaltinfo(const std::wstring& arguments)
{
    return RunProgram(OwnFolder() + L"kaltinfo.exe", arguments);
}

// Whether some whole line of the output matches the pattern.
bool HasLine(const std::string& output, const std::string& pattern)
{
    const std::regex line(pattern);
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        end = end == std::string::npos ? output.size() : end;
        const std::size_t last = end > start && output[end - 1] == '\r' ? end - 1 : end;
        if (std::regex_match(output.begin() + start, output.begin() + last, line)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

TEST(Kaltinfo, ShowsThePrinterValuesOverIppAndOverSnmpThroughTheSampleMap)
{
    const std::string uuid = "Printer:UUID       urn:uuid:[0-9a-f-]{36}";
    const struct
    {
        std::wstring arguments;
        std::vector<std::string> lines; // whole lines, as patterns
        std::vector<std::string> absent;
    } cases[] = {
        {kDevice,
         {"Printer:Model      Demo Printer 100", "Printer:Location   Room 101", "Printer:State      Idle",
          uuid, "Printer:Supplies   Toner Waste Tank,Black Toner", "Printer:Serial     \\(not available\\)",
          "Printer:Protocol   IPP"},
         {}},
        // The agent alone: the IPP map finds no printer, the OID map reads the MIBs.
        {kSnmpOnly,
         {"Printer:Model      Demo Printer 100", "Printer:Name       demo-printer",
          "Printer:Location   Room 101", "Printer:State      Idle", "Printer:Serial     DP100-0001",
          "Printer:Supplies   Black Toner, Cyan Toner, Magenta Toner, Yellow Toner",
          "Printer:PageCount  1234", "Printer:UUID       \\(not available\\)", "Printer:Protocol   SNMP"},
         {}},
        // The printer and the agent at one address: each protocol on its own, its keys alone.
        {std::wstring(kDevice) + L" --protocol snmp",
         {"Printer:Model      Demo Printer 100", "Printer:Serial     DP100-0001", "Printer:PageCount  1234",
          "Printer:Protocol   SNMP"},
         {"Printer:UUID", "IPP"}},
        {std::wstring(kDevice) + L" --protocol ipp",
         {"Printer:Model      Demo Printer 100", uuid, "Printer:Protocol   IPP"},
         {"Printer:Serial", "SNMP"}},
    };
    for (const auto& c : cases) {
        const Finished run = Kaltinfo(c.arguments);
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(HasLine(run.output, line)) << line << " in\n" << run.output;
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(run.output.find(text), std::string::npos) << text << " in\n" << run.output;
        }
    }
}

// A document of two whole 1 MiB pieces and a part, of bytes that no other test sends, behind the
// signature of a PDF file (the printer refuses a document that it cannot type).
std::vector<BYTE> Document()
{
    static const char kSignature[] = "%PDF-1.7\n";
    std::vector<BYTE> bytes(5 << 19);
    unsigned state = 0x6b616c74;
    for (BYTE& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<BYTE>(state >> 24);
    }
    std::copy(kSignature, kSignature + sizeof kSignature - 1, bytes.begin());
    return bytes;
}

// A file that is removed when the test ends.
class TemporaryFile
{
public:
    TemporaryFile(const wchar_t* name, const std::vector<BYTE>& bytes)
    {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        path_ = std::wstring(folder) + name;
        const HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        written_ = file != INVALID_HANDLE_VALUE &&
                   WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                   written == bytes.size();
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
    ~TemporaryFile() { DeleteFileW(path_.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::wstring& Path() const { return path_; }
    bool IsWritten() const { return written_; }

private:
    std::wstring path_;
    bool written_ = false;
};

TEST(Kaltinfo, PrintsAFileInPiecesThatThePrinterSpoolsByteForByteOverIppAndIpps)
{
    const std::vector<BYTE> document = Document();
    const TemporaryFile file(L"kaltinfo-print.pdf", document);
    ASSERT_TRUE(file.IsWritten());
    for (const wchar_t* secure : {L"", L" --secure"}) {
        const Finished run = Kaltinfo(std::wstring(kDevice) + L" --print \"" + file.Path() + L"\"" + secure);
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_NE(run.output.find("sent 2.5 of 2.5 MiB (100%)"), std::string::npos) << run.output;
        std::smatch job;
        const std::regex printed("printed \"kaltinfo-print\\.pdf\" as job ([0-9]+) \\(2621440 bytes\\)");
        ASSERT_TRUE(std::regex_search(run.output, job, printed)) << run.output;
        // Both go to port 631, which serves ipp and ipps alike.
        EXPECT_TRUE(SpooledAsSent(631, std::stoi(job[1].str()), document)) << (*secure ? "ipps" : "ipp");
    }
}

TEST(Kaltinfo, TellsEachKindOfFailureByItsExitCode)
{
    const std::string snmpOnly = "<DataMaps><OIDDataMap>"
                                 "<DataItem Name='Model' OID='1.3.6.1.2.1.25.3.2.1.3.1'/>"
                                 "</OIDDataMap></DataMaps>";
    const TemporaryFile map(L"kaltinfo-snmp-map.xml", std::vector<BYTE>(snmpOnly.begin(), snmpOnly.end()));
    ASSERT_TRUE(map.IsWritten());
    const struct
    {
        std::wstring arguments;
        DWORD exitCode;
        const char* says;
    } cases[] = {
        {L"--help", 0, "Exit codes:"},
        {L"", 2, "no ADDRESS"},
        {L"printer.example", 2, "IPv4 or IPv6 literal"},
        {L"127.0.0.1 --bogus", 2, "unknown option --bogus"},
        {L"127.0.0.1 --map", 2, "--map needs a FILE"},
        {L"127.0.0.1 --protocol xml", 2, "--protocol needs ipp or snmp"},
        {L"127.0.0.1 --protocol ipp --print C:\\document.pdf", 2, "go without --print"},
        {L"127.0.0.1 --map C:\\no-such-map.xml", 3, "cannot be read"},
        {L"127.0.0.1 --protocol ipp --map \"" + map.Path() + L"\"", 3, "holds no ipp data map"},
        {L"127.0.0.3", 4, "answers none of the data maps"},
        // The agent alone answers no IPP, and the IPP map is all that is left.
        {std::wstring(kSnmpOnly) + L" --protocol ipp", 4, "answers none of the data maps"},
        {L"127.0.0.1 --print C:\\no-such-document.pdf", 5, "cannot be opened"},
    };
    for (const auto& c : cases) {
        const Finished run = Kaltinfo(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

} // namespace
} // namespace DeviceTest
