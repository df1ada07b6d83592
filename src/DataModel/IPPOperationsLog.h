// The one log source of IPPOperations, shared by every file that the class spreads over.
#pragma once

#include "logging/Logging.h"

namespace Kaltrix {

TarnLogging::CLogSourceFile& IPPOperationsLogSource();

} // namespace Kaltrix

// Written once in each file of IPPOperations, in place of TARN_LOG_FILE.
#define IPPOPERATIONS_LOG_FILE()                                                                             \
    namespace {                                                                                              \
    TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::IPPOperationsLogSource();                         \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
