// The one log source of IPPProviderImpl, shared by every file that the class spreads over.
#pragma once

#include "logging/Logging.h"

namespace Kaltrix {

TarnLogging::CLogSourceFile& IPPProviderImplLogSource();

} // namespace Kaltrix

// Written once in each further file of IPPProviderImpl, in place of TARN_LOG_FILE.
#define IPPPROVIDERIMPL_LOG_FILE()                                                                           \
    namespace {                                                                                              \
    TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::IPPProviderImplLogSource();                       \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
