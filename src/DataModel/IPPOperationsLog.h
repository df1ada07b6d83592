// The one log source that all files of IPPOperations write through, in place of TARN_LOG_FILE.
#pragma once

#include "logging/Logging.h"

namespace Kaltrix {
TarnLogging::CLogSourceFile& IPPOperationsLogSource();
} // namespace Kaltrix

#define IPP_OPERATIONS_LOG_FILE()                                                                            \
    namespace {                                                                                              \
    TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::IPPOperationsLogSource();                         \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
