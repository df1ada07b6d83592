// The one log source of IPPOperations, whose jobs spread over more than one file.
#pragma once

#include "logging/Logging.h"

namespace Kaltrix::IPPOperationsLog {

// The source that IPPOperations.cpp declares; its further files write through it.
const TarnLogging::CLogSourceFile& Source();

} // namespace Kaltrix::IPPOperationsLog

// In place of TARN_LOG_FILE in the class's further files.
#define IPP_OPERATIONS_LOG_FILE()                                                                            \
    namespace {                                                                                              \
    const TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::IPPOperationsLog::Source();                 \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
