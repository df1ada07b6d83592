// The exported special members of the IPP print provider interface.
#include "Kaltrix/IPPProvider.h"

#include "logging/Logging.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

IPPProvider::IPPProvider()
{
    TARN_SCOPE(L"Kaltrix::IPPProvider::IPPProvider");
}

IPPProvider::IPPProvider(const IPPProvider& other) : IDisposable(other)
{}

IPPProvider& IPPProvider::operator=(const IPPProvider&)
{
    return *this;
}

IPPProvider::~IPPProvider()
{
    TARN_SCOPE(L"Kaltrix::IPPProvider::~IPPProvider");
}

} // namespace Kaltrix
