// The line with which the data model records how its CoInitialize of the calling thread went.
#pragma once

#include "logging/Logging.h"
#include <objbase.h>

namespace Kaltrix {

// An error-type line through the caller's scope: "CoInitialize Passed" for S_OK, else the result.
inline void LogCoInitialize(TarnLogging::CLogFunction& tarnScope_, HRESULT result)
{
    if (result == S_OK) {
        TARN_LOG(TarnLogging::LogType::Error, L"CoInitialize Passed");
    } else {
        TARN_LOG(TarnLogging::LogType::Error, L"CoInitialize returned %x", static_cast<unsigned>(result));
    }
}

} // namespace Kaltrix
