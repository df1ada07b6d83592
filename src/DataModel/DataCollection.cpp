#include "Kaltrix/DataCollection.h"

#include "logging/Logging.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

DataCollection::~DataCollection()
{
    TARN_SCOPE(L"Kaltrix::DataCollection::~DataCollection");
}

} // namespace Kaltrix
