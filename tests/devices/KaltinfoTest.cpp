// The example program kaltinfo, run from the tests' own folder against the devices: its reading
// road through the sample map over IPP and over SNMP, its errors and their exit codes.
#include "DeviceSupport.h"
#include <vector>

namespace DeviceTest {
namespace {

Finished Kaltinfo(const std::wstring& arguments)
{
    return RunProgram(OwnFolder() + L"kaltinfo.exe", arguments);
}

TEST(Kaltinfo, ShowsThePrinterValuesOverIppAndOverSnmpThroughTheSampleMap)
{
    const struct
    {
        const wchar_t* device;
        std::vector<std::string> lines;
    } cases[] = {
        {kDevice,
         {"Printer:Model      Demo Printer 100", "Printer:Location   Room 101", "Printer:State      Idle",
          "Printer:UUID       urn:uuid:", "Printer:Supplies   Toner Waste Tank,Black Toner",
          "Printer:Serial     (not available)", "Printer:Protocol   IPP"}},
        // The agent alone: the IPP map finds no printer, the OID map reads the MIBs.
        {kSnmpOnly,
         {"Printer:Model      Demo Printer 100", "Printer:Name       demo-printer",
          "Printer:Location   Room 101", "Printer:State      Idle", "Printer:Serial     DP100-0001",
          "Printer:Supplies   Black Toner, Cyan Toner, Magenta Toner, Yellow Toner",
          "Printer:PageCount  1234", "Printer:UUID       (not available)", "Printer:Protocol   SNMP"}},
    };
    for (const auto& c : cases) {
        const Finished run = Kaltinfo(c.device);
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        for (const std::string& line : c.lines) {
            EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
        }
    }
}

TEST(Kaltinfo, TellsEachKindOfFailureByItsExitCode)
{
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
        {L"127.0.0.1 --map C:\\no-such-map.xml", 3, "cannot be read"},
        {L"127.0.0.3", 4, "answers none of the data maps"},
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
