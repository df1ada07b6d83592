// The one log source of the plain exported functions, shared by every file that they spread over.
#pragma once

#include "logging/Logging.h"

namespace Kaltrix {

TarnLogging::CLogSourceFile& ClientAPIProviderLogSource();

} // namespace Kaltrix

// Written once in each file of the plain exported functions, in place of TARN_LOG_FILE.
#define CLIENTAPIPROVIDER_LOG_FILE()                                                                         \
    namespace {                                                                                              \
    TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::ClientAPIProviderLogSource();                     \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
