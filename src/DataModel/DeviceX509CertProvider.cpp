// The exported special members of the certificate provider interface; they carry no data.
#include "Kaltrix/DeviceX509CertProvider.h"

#include "logging/Logging.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

DeviceX509CertProvider::DeviceX509CertProvider() = default;
DeviceX509CertProvider::DeviceX509CertProvider(const DeviceX509CertProvider& other) : IDisposable(other)
{}
DeviceX509CertProvider& DeviceX509CertProvider::operator=(const DeviceX509CertProvider&)
{
    return *this;
}
DeviceX509CertProvider::~DeviceX509CertProvider() = default;

} // namespace Kaltrix
