// The one log source of DataCollectionImpl, whose jobs spread over more than one file.
#pragma once

#include "logging/Logging.h"

namespace Kaltrix::DataCollectionImplLog {

// The source that DataCollectionImpl.cpp declares; its further files write through it.
const TarnLogging::CLogSourceFile& Source();

} // namespace Kaltrix::DataCollectionImplLog

// In place of TARN_LOG_FILE in the class's further files.
#define DATA_COLLECTION_IMPL_LOG_FILE()                                                                      \
    namespace {                                                                                              \
    const TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::DataCollectionImplLog::Source();            \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
