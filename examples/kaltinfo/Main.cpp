// kaltinfo: a device's values through a data map, or a file printed to an IPP printer, through the
// example host and the public headers of kaltdm32.
#include "ExitCode.h"
#include "NetAddress.h"
#include "PrintFile.h"
#include "ShowValues.h"
#include "Text.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#include <objbase.h>
#include <string>
#include <vector>

namespace KaltInfo {
namespace {

const wchar_t kUsage[] =
    L"usage: kaltinfo ADDRESS [--map FILE] [--protocol ipp|snmp]\n"
    L"       kaltinfo ADDRESS --print FILE [--secure]\n"
    L"       kaltinfo --help\n"
    L"\n"
    L"Shows the values of the device at ADDRESS (an IPv4 or IPv6 literal) through a data map: the\n"
    L"built-in sample map, which reads the printer over IPP or else over SNMP, or the map in FILE.\n"
    L"Values that the device does not have are shown as \"(not available)\". --protocol keeps the\n"
    L"map's IPP maps (ipp) or its SNMP maps (snmp) alone, so that the device is read over that one.\n"
    L"\n"
    L"With --print, prints FILE on the IPP printer at ADDRESS (ipp://ADDRESS/ipp/print), streamed\n"
    L"in pieces of 1 MiB with the progress on stderr. A file ending in .pdf goes as application/pdf,\n"
    L"any other as application/octet-stream. --secure prints over IPPS on port 631 and accepts the\n"
    L"certificate that the printer signed itself. Once the printer has taken the whole document,\n"
    L"it writes 'printed \"FILE\" as job N (BYTES bytes)' on stdout.\n"
    L"\n"
    L"Exit codes:\n"
    L"  0  done\n"
    L"  1  an unexpected failure of the system (COM, memory)\n"
    L"  2  wrong arguments\n"
    L"  3  the data map cannot be read, or names no value (over that protocol)\n"
    L"  4  the device answers none of the map's protocols, or no IPP printer answers\n"
    L"  5  the file to print cannot be read, or is empty\n"
    L"  6  the printer did not take the job, or did not finish it\n"
    L"  7  the printer cancelled the job";

struct Options
{
    std::wstring address;
    std::wstring map;
    std::wstring print;
    std::wstring protocol;
    bool secure = false;
    bool help = false;
};

bool IsIpLiteral(const std::wstring& text)
{
    IN_ADDR v4;
    IN6_ADDR v6;
    return InetPtonW(AF_INET, text.c_str(), &v4) == 1 || InetPtonW(AF_INET6, text.c_str(), &v6) == 1;
}

// The options, or an explanation of what is wrong with them.
bool Parse(const std::vector<std::wstring>& args, Options* options, std::wstring* problem)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == L"--help" || arg == L"-h") {
            options->help = true;
        } else if (arg == L"--secure") {
            options->secure = true;
        } else if (arg == L"--map" || arg == L"--print") {
            if (!hasValue) {
                *problem = arg + L" needs a FILE";
                return false;
            }
            (arg == L"--map" ? options->map : options->print) = args[++i];
        } else if (arg == L"--protocol") {
            if (!hasValue || (args[i + 1] != L"ipp" && args[i + 1] != L"snmp")) {
                *problem = L"--protocol needs ipp or snmp";
                return false;
            }
            options->protocol = args[++i];
        } else if (arg.rfind(L"-", 0) == 0) {
            *problem = L"unknown option " + arg;
            return false;
        } else if (options->address.empty()) {
            options->address = arg;
        } else {
            *problem = L"one ADDRESS only";
            return false;
        }
    }
    if (options->help) {
        return true;
    }
    if (options->address.empty()) {
        *problem = L"no ADDRESS";
    } else if (!IsIpLiteral(options->address)) {
        *problem = L"ADDRESS must be an IPv4 or IPv6 literal, such as 192.168.1.20";
    } else if ((!options->map.empty() || !options->protocol.empty()) && !options->print.empty()) {
        *problem = L"--map and --protocol go without --print";
    } else if (options->secure && options->print.empty()) {
        *problem = L"--secure goes with --print";
    }
    return problem->empty();
}

int Run(const Options& options)
{
    KaltHost::NetAddress* address = KaltHost::NetAddress::Create(options.address);
    if (!address) {
        Err(L"kaltinfo: WinHTTP cannot open a session (error " + std::to_wstring(GetLastError()) + L")");
        return ExitUnexpected;
    }
    const int code = options.print.empty() ? ShowValues(address, options.map, options.protocol)
                                           : PrintFile(address, options.print, options.secure);
    address->Dispose();
    return code;
}

} // namespace
} // namespace KaltInfo

int wmain(int argc, wchar_t** argv)
{
    using namespace KaltInfo;
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    Options options;
    std::wstring problem;
    if (!Parse(args, &options, &problem)) {
        Err(L"kaltinfo: " + problem + L"\n" + kUsage);
        return ExitUsage;
    }
    if (options.help) {
        Out(kUsage);
        return ExitDone;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        Err(L"kaltinfo: COM cannot start");
        return ExitUnexpected;
    }
    const int code = Run(options);
    CoUninitialize();
    return code;
}
