// Puts the thread's last-error value back as it was, whatever the logging code did meanwhile.
#pragma once

#include <windows.h>

namespace TarnLogging {

class CLastErrorRestore
{
public:
    CLastErrorRestore() : saved_(GetLastError()) {}
    ~CLastErrorRestore() { SetLastError(saved_); }
    CLastErrorRestore(const CLastErrorRestore&) = delete;
    CLastErrorRestore& operator=(const CLastErrorRestore&) = delete;

private:
    DWORD saved_;
};

} // namespace TarnLogging
