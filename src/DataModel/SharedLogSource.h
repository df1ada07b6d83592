// The one log source of a data-model class whose jobs spread over more than one file: the class's
// first file declares it with TARN_LOG_FILE and hands it out; its further files write through it.
#pragma once

#include "logging/Logging.h"

namespace Kaltrix::SharedLogSource {

// Defined in DataCollectionImpl.cpp and OIDDataMapper.cpp.
const TarnLogging::CLogSourceFile& DataCollectionImpl();
const TarnLogging::CLogSourceFile& OIDDataMapper();

} // namespace Kaltrix::SharedLogSource

// In place of TARN_LOG_FILE in a further file of the class owner.
#define DATA_MODEL_SHARED_LOG_FILE(owner)                                                                    \
    namespace {                                                                                              \
    const TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::SharedLogSource::owner();                   \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
