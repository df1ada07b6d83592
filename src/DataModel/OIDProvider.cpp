#include "Kaltrix/OIDProvider.h"

#include "logging/Logging.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

OIDProvider::OIDProvider()
{
    TARN_SCOPE(L"Kaltrix::OIDProvider::OIDProvider");
}

OIDProvider::~OIDProvider()
{
    TARN_SCOPE(L"Kaltrix::OIDProvider::~OIDProvider");
}

} // namespace Kaltrix
