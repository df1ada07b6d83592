// What the device tests do to the printers of scripts/with-devices through scripts/device-printer:
// stop one, start it anew (with a job command of the test's choice), or have it cancel a job as the
// job's owner would.
#pragma once

#include "DeviceSupport.h"
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace DeviceTest {

inline bool PortAnswers(int port)
{
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    closesocket(s);
    return connected;
}

// Starts scripts/device-printer with these arguments. It is a host program: Wine starts it and does
// not wait for it, so the caller waits for what it does.
inline testing::AssertionResult StartPrinterScript(const std::string& arguments)
{
    const char* script = std::getenv("KALT_DEVICE_PRINTER");
    if (!script) {
        return testing::AssertionFailure() << "KALT_DEVICE_PRINTER is not set";
    }
    const std::string line = std::string("/bin/bash ") + script + " " + arguments;
    std::wstring wide(line.begin(), line.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\bash", wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return testing::AssertionFailure() << "the printer script does not start: " << GetLastError();
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return testing::AssertionSuccess();
}

// Runs scripts/device-printer start or stop, then waits until the printer's port answers as it should.
inline testing::AssertionResult RunPrinterScript(const char* action, int port, const char* command)
{
    if (const testing::AssertionResult started =
            StartPrinterScript(std::string(action) + " " + std::to_string(port) + " " + command);
        !started) {
        return started;
    }
    const bool up = std::strcmp(action, "start") == 0;
    for (int attempt = 0; attempt < 600; ++attempt, Sleep(100)) {
        if (PortAnswers(port) == up) {
            if (up) {
                Sleep(200); // it accepts before it has read its certificate
            }
            return testing::AssertionSuccess();
        }
    }
    const std::vector<BYTE> log =
        ReadWholeFile(L"Z:\\run\\kalt-devices\\ippeveprinter-" + std::to_wstring(port) + L".log");
    const std::size_t tail = log.size() > 2000 ? log.size() - 2000 : 0;
    return testing::AssertionFailure()
           << "the printer on " << port << " did not " << action << " within 60 s; the end of its log:\n"
           << std::string(log.begin() + static_cast<std::ptrdiff_t>(tail), log.end());
}

// Stops the printer, or starts it anew (stopped first, so that the port cannot answer from the old one).
inline testing::AssertionResult ControlPrinter(const char* action, int port, const char* command = "")
{
    if (std::strcmp(action, "start") == 0) {
        if (const testing::AssertionResult stopped = RunPrinterScript("stop", port, ""); !stopped) {
            return stopped;
        }
    }
    return RunPrinterScript(action, port, command);
}

// The printer cancels one of its jobs, asked with Cancel-Job by the job's owner from outside the
// library (ipptool); success once the printer has accepted the cancel.
inline testing::AssertionResult CancelAtPrinter(int port, int jobId, const std::string& owner)
{
    if (const testing::AssertionResult started =
            StartPrinterScript("cancel " + std::to_string(port) + " " + std::to_string(jobId) + " " + owner);
        !started) {
        return started;
    }
    const std::wstring outcome =
        L"Z:\\run\\kalt-devices\\cancelled-" + std::to_wstring(port) + L"-" + std::to_wstring(jobId);
    for (int attempt = 0; attempt < 300; ++attempt, Sleep(100)) {
        const std::vector<BYTE> status = ReadWholeFile(outcome);
        if (!status.empty()) {
            if (status.front() == '0') {
                return testing::AssertionSuccess();
            }
            return testing::AssertionFailure()
                   << "the printer on " << port << " refused to cancel job " << jobId << " (ipptool exit "
                   << std::string(status.begin(), status.end()) << ")";
        }
    }
    return testing::AssertionFailure() << "no outcome of the cancel of job " << jobId << " within 30 s";
}

// Puts a printer back as scripts/with-devices started it, whatever the test did to it.
class PrinterRestored
{
public:
    explicit PrinterRestored(int port) : port_(port) {}
    ~PrinterRestored() { EXPECT_TRUE(ControlPrinter("start", port_)); }
    PrinterRestored(const PrinterRestored&) = delete;
    PrinterRestored& operator=(const PrinterRestored&) = delete;

private:
    int port_;
};

} // namespace DeviceTest
