#include "Kaltrix/WSProvider.h"
#include "logging/Logging.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/WSProviderImpl.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

Kaltrix::WSProvider* CreateWSProvider(Kaltrix::Address* address)
{
    TARN_SCOPE(L"Kaltrix::CreateWSProvider");
    return Kaltrix::Boundary::Object([&] { return Kaltrix::WSProviderImpl::Create(address); });
}
