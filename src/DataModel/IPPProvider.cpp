// The exported special members of the IPP print provider interface.
#include "Kaltrix/IPPProvider.h"

#include "logging/Logging.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/IPPProviderImpl.h"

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

namespace {

constexpr int kSchemeIpp = IPPProviderImpl::kSchemeIpp;
constexpr int kSchemeIpps = IPPProviderImpl::kSchemeIpps;

// The URI functions: a URI of another scheme is refused before anything is asked of the device.
IPPProvider* FromUri(Address* address, const wchar_t* uri, int scheme, DWORD certFlags)
{
    if (IPPProviderImpl::GetSchemeType(uri) != scheme) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return IPPProviderImpl::Create2(address, uri, certFlags);
}

} // namespace

IPPProvider* CreateIPPProvider(Address* address, const char* resource)
{
    TARN_SCOPE(L"Kaltrix::CreateIPPProvider");
    return Boundary::Object([&] {
        return IPPProviderImpl::Create(address, resource, false, IPPProviderImpl::kDefaultCertFlags, "en",
                                       "all");
    });
}

IPPProvider* CreateIPPProvider2(Address* address, const char* resource, const char* language,
                                const char* requestedAttributes)
{
    TARN_SCOPE(L"Kaltrix::CreateIPPProvider2");
    return Boundary::Object([&] {
        return IPPProviderImpl::Create(address, resource, false, IPPProviderImpl::kDefaultCertFlags, language,
                                       requestedAttributes);
    });
}

IPPProvider* CreateIPPPrintProvider(Address* address, const wchar_t* uri)
{
    TARN_SCOPE(L"Kaltrix::CreateIPPPrintProvider");
    return Boundary::Object([&] { return FromUri(address, uri, kSchemeIpp, 0); });
}

IPPProvider* CreateIPPFaxProvider(Address* address, const wchar_t* uri)
{
    TARN_SCOPE(L"Kaltrix::CreateIPPFaxProvider");
    return Boundary::Object([&] { return FromUri(address, uri, kSchemeIpp, 0); });
}

IPPProvider* CreateSecureIPPPrintProvider(Address* address, const wchar_t* uri, DWORD certFlags)
{
    TARN_SCOPE(L"Kaltrix::CreateSecureIPPPrintProvider");
    return Boundary::Object([&] { return FromUri(address, uri, kSchemeIpps, certFlags); });
}

IPPProvider* CreateSecureIPPFaxProvider(Address* address, const wchar_t* uri, DWORD certFlags)
{
    TARN_SCOPE(L"Kaltrix::CreateSecureIPPFaxProvider");
    return Boundary::Object([&] { return FromUri(address, uri, kSchemeIpps, certFlags); });
}

} // namespace Kaltrix
