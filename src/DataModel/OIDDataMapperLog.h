// The one log source of OIDDataMapper, whose jobs spread over more than one file.
#pragma once

#include "logging/Logging.h"

namespace Kaltrix::OIDDataMapperLog {

// The source that OIDDataMapper.cpp declares; its further files write through it.
const TarnLogging::CLogSourceFile& Source();

} // namespace Kaltrix::OIDDataMapperLog

// In place of TARN_LOG_FILE in the class's further files.
#define OID_DATA_MAPPER_LOG_FILE()                                                                           \
    namespace {                                                                                              \
    const TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::OIDDataMapperLog::Source();                 \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
