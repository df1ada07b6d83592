// A printer of the spooler, made for one test and deleted after it. Its driver is Wine's PostScript
// driver under a name of the process's own, added before the program's tests and deleted after them
// (a child run of a program has its own).
#pragma once

#include <windows.h>
#include <string>

namespace Spooler {

// The printer data key of the printer-data cache.
inline constexpr wchar_t kDataKey[] = L"UBidiData";

class SpoolerPrinter
{
public:
    // name: the start of the printer's name, made unique in the process.
    explicit SpoolerPrinter(const std::wstring& name);
    ~SpoolerPrinter();
    SpoolerPrinter(const SpoolerPrinter&) = delete;
    SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

    // The printer opened with all access; NULL when it could not be made (the test has then failed).
    HANDLE Handle() const { return handle_; }

private:
    std::wstring name_;
    HANDLE handle_ = nullptr;
};

} // namespace Spooler
