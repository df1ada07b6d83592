// The printers' spool folders, which scripts/with-devices names in KALT_DEVICE_SPOOL: each printer
// keeps every document there as "<job-id>-<name>.pdf", so a test compares what arrived with what it sent.
#pragma once

#include "DeviceSupport.h"
#include <cstdlib>

namespace DeviceTest {

// The spool folder of the printer on a port, as Wine sees the host's root (drive Z:).
inline std::wstring SpoolFolder(int port)
{
    std::wstring folder = L"Z:";
    for (const char* c = std::getenv("KALT_DEVICE_SPOOL"); c && *c; ++c) {
        folder += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    }
    return folder + L"\\" + std::to_wstring(port) + L"\\";
}

// Whether the printer on a port kept exactly these bytes for the job. The printer may still be
// writing the file, so this looks again for up to ten seconds.
inline testing::AssertionResult SpooledAsSent(int port, int jobId, const std::vector<BYTE>& sent)
{
    if (jobId <= 0) {
        return testing::AssertionFailure() << "no job-id";
    }
    std::vector<BYTE> kept;
    bool found = false;
    for (int attempt = 0; attempt < 100; ++attempt, Sleep(100)) {
        WIN32_FIND_DATAW file;
        const std::wstring folder = SpoolFolder(port);
        const HANDLE search = FindFirstFileW((folder + std::to_wstring(jobId) + L"-*.pdf").c_str(), &file);
        if (search == INVALID_HANDLE_VALUE) {
            continue;
        }
        FindClose(search);
        found = true;
        kept = ReadWholeFile(folder + file.cFileName);
        if (kept == sent) {
            return testing::AssertionSuccess();
        }
    }
    if (!found) {
        return testing::AssertionFailure() << "job " << jobId << " is not in the spool of port " << port;
    }
    return testing::AssertionFailure() << "job " << jobId << " was kept with " << kept.size()
                                       << " bytes, not the " << sent.size() << " sent";
}

} // namespace DeviceTest
