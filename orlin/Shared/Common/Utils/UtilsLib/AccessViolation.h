// An access violation: the Win32 exception plus what was accessed and how.
#pragma once

#include "orlin/Shared/Common/Utils/UtilsLib/Win32Exception.h"

namespace TarnUtils {

class CAccessViolation : public CWin32Exception
{
public:
    explicit CAccessViolation(const EXCEPTION_RECORD& record);
    CAccessViolation(const CAccessViolation& other) = default;
    CAccessViolation& operator=(const CAccessViolation&) = default;
    ~CAccessViolation() override = default;

    // True when the faulting access was a write (first exception parameter 1).
    bool IsWrite() const { return write_; }
    // The address that was accessed (second exception parameter).
    const void* GetFaultAddress() const { return faultAddress_; }

private:
    bool write_;
    const void* faultAddress_;
};

} // namespace TarnUtils
