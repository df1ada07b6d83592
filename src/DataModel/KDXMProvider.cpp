#include "Kaltrix/KDXMProvider.h"
#include "logging/Logging.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/KDXMProviderImpl.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

Kaltrix::KDXMProvider* CreateKDXMProvider(Kaltrix::Address* address)
{
    TARN_SCOPE(L"Kaltrix::CreateKDXMProvider");
    return Kaltrix::Boundary::Object([&] { return Kaltrix::KDXMProviderImpl::Create(address); });
}
