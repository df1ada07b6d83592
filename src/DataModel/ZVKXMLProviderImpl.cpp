#include "src/DataModel/ZVKXMLProviderImpl.h"
#include "logging/Logging.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

ZVKXMLProvider* ZVKXMLProviderImpl::Create(Address* address)
{
    TARN_SCOPE(L"Kaltrix::ZVKXMLProviderImpl::Create");
    auto provider = TarnUtils::CDisposableRef<ZVKXMLProviderImpl>::Share(new ZVKXMLProviderImpl(address));
    DWORD length = 0;
    // Kept with lifespan 0, so the probe's document serves later reads.
    const HRESULT probe = provider->SelectValue(L"/vendral/device/product_information.xml",
                                                L"//ProductSerialNumber", nullptr, 0, &length, TRUE, 0);
    // A node found answers the missing buffer with its length; memory running out, with length 0.
    return Boundary::Raised(probe, length) == E_OUTOFMEMORY ? provider.Detach() : nullptr;
}

ZVKXMLProviderImpl::ZVKXMLProviderImpl(Address* address) : XMLProviderObject(address, kPort)
{
    TARN_SCOPE(L"Kaltrix::ZVKXMLProviderImpl::ZVKXMLProviderImpl");
}

ZVKXMLProviderImpl::~ZVKXMLProviderImpl()
{
    TARN_SCOPE(L"Kaltrix::ZVKXMLProviderImpl::~ZVKXMLProviderImpl");
}

int ZVKXMLProviderImpl::GetPort()
{
    return kPort;
}

} // namespace Kaltrix
